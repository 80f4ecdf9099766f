/*
 * Builds the geography dialogs of a case diagram and turns what the user picks into plain values
 * for the code that does the work. The constructors create the widgets, tick the starting choices
 * from the window's settings and wire the signals. Insertion choices are handed out through const
 * readers such as Request and Options, while the distance and the conversion to longitude and
 * latitude run from a button inside their own dialog. The projection is a number throughout: 0 for
 * the simple conic, 2 for Mercator, 3 for plain x,y. For borders, the current page decides which
 * widgets BorderFiles and ApplyProjectionChoice read, so the page chosen is part of the answer.
 */
#include "oneline/insert/forms/GeoInsertionDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/GeographyOptions.h"
#include "oneline/caseview/KyForm.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// A user's change of a projection objects were placed with is warned of; the change stays.
void GeoInsertionWarnUsedProjection(const TNWin* window) {
  // A null window is accepted because the conversion dialog can be opened without one. The box has
  // only an OK button and its answer is dropped, so nothing is undone here.
  if (window && window->MapProjectionUsed)
    KyMessageDlg(KyUsedProjectionWarning(), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// Looks a caption up by key in the "AutoBuses" group. Some of these texts are fragments that the
// caller joins around the object name.
QString GeoDialogCaption(const char* key) { return QString::fromStdU16String(GetBmcText("AutoBuses", key)); }

}  // namespace

// The object name is used as given both for the captions and for the test that tells buses from
// substations, so it has to arrive in lower case: "Bus" would fail the test for "bus".
TfrmBusesInsert::TfrmBusesInsert(QWidget* owner, const TKyForm& window, const QString& objectName)
    : QDialog(owner) {
  setObjectName("TfrmBusesInsert");
  // A copy takes the capital letter, so that objectName stays as it came for the comparison and
  // the captions below. The empty check matters because title[0] needs a first character.
  QString title = objectName;
  if (!title.isEmpty()) title[0] = title[0].toUpper();
  setWindowTitle(GeoDialogCaption("KYS_Cap_AutoInsert") + title);
  const bool buses = objectName == QLatin1String("bus");
  auto* layout = new QVBoxLayout(this);
  auto* source = new QGroupBox(GeoDialogCaption("KYS_Cap_ChooseSource") + objectName + GeoDialogCaption("KYS_Cap_LocInfo"), this);
  auto* sourceLayout = new QVBoxLayout(source);
  // Radio buttons exclude each other only among those with the same parent widget. The three
  // sources belong to the source box and LonLat and XY to the inner contents box, so picking one
  // kind of coordinates leaves the source alone.
  FromFile = new QRadioButton(tr("Specify file containing the location information"), source);
  sourceLayout->addWidget(FromFile);
  filePanel_ = new QWidget(source);
  auto* panel = new QVBoxLayout(filePanel_);
  panel->setContentsMargins(20, 0, 0, 0);
  panel->addWidget(new QLabel(tr("Specify file containing the bus locations"), filePanel_));
  auto* fileRow = new QHBoxLayout;
  FileName = new QLineEdit(filePanel_);
  FileName->setMinimumWidth(320);
  Browse = new QPushButton(tr("Browse"), filePanel_);
  fileRow->addWidget(FileName);
  fileRow->addWidget(Browse);
  panel->addLayout(fileRow);
  auto* contents = new QGroupBox(tr("File contains data on"), filePanel_);
  auto* contentsLayout = new QHBoxLayout(contents);
  LonLat = new QRadioButton(tr("Longitude, Latitude"), contents);
  XY = new QRadioButton(tr("X, Y coordinates"), contents);
  contentsLayout->addWidget(LonLat);
  contentsLayout->addWidget(XY);
  panel->addWidget(contents);
  sourceLayout->addWidget(filePanel_);
  FromRecords = new QRadioButton(tr("Longitude and Latitude stored with data records"), source);
  sourceLayout->addWidget(FromRecords);
  FromSubstations = new QRadioButton(tr("Longitude and Latitude stored with substation records"), source);
  // Hidden for substations, which leaves the user the file and the data records as sources.
  FromSubstations->setVisible(buses);
  sourceLayout->addWidget(FromSubstations);
  layout->addWidget(source);
  Projection = new QGroupBox(tr("Map Projection"), this);
  auto* projectionLayout = new QVBoxLayout(Projection);
  Conic = new QRadioButton(tr("North American (simple conic)"), Projection);
  Mercator = new QRadioButton(tr("Entire World (Mercator)"), Projection);
  projectionLayout->addWidget(Conic);
  projectionLayout->addWidget(Mercator);
  layout->addWidget(Projection);
  OnlyNotShown = new QCheckBox(GeoDialogCaption("KYS_Cap_Insert") + objectName + GeoDialogCaption("KYS_Cap_OnlyIfNotAlreadyShown"), this);
  InsertLines = new QCheckBox(tr("Auto insert transmission lines when finished"), this);
  layout->addWidget(OnlyNotShown);
  layout->addWidget(InsertLines);
  auto* buttons = new QDialogButtonBox(this);
  OK = buttons->addButton(tr("OK, Perform Auto Insertion"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help)->setEnabled(false);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The starting state follows the window: projection 3 ticks XY together with Conic, 2 ticks
  // LonLat and Mercator, and 0 ticks LonLat and Conic. The ticks are set before the toggled
  // signals are connected, so UpdateEnabled has to be called once by hand at the end.
  FromFile->setChecked(true);
  (window.MapProjection == 3 ? XY : LonLat)->setChecked(true);
  (window.MapProjection == 2 ? Mercator : Conic)->setChecked(true);
  OnlyNotShown->setChecked(true);
  // One change of choice sends toggled twice, from the button going off and from the one going on.
  // UpdateEnabled only reads the buttons, so running it twice does no harm. Conic and Mercator are
  // left out because no enabled state depends on them.
  for (QRadioButton* button : {FromFile, FromRecords, FromSubstations, LonLat, XY})
    connect(button, &QRadioButton::toggled, this, &TfrmBusesInsert::UpdateEnabled);
  connect(Browse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Bus Locations"), FileName->text(),
                                                      tr("Bus Locations (*.txt);;All files (*)"));
    // A cancelled file dialog returns an empty name, and the earlier entry is then kept.
    if (!name.isEmpty()) FileName->setText(name);
  });
  UpdateEnabled();
}

void TfrmBusesInsert::UpdateEnabled() {
  filePanel_->setEnabled(FromFile->isChecked());
  // A projection matters only when longitudes and latitudes are to be converted. Stored records
  // and substations hold those, and so does a file with LonLat ticked; only a file of x,y leaves
  // the group grey.
  Projection->setEnabled(!FromFile->isChecked() || LonLat->isChecked());
}

// Reads the widgets without changing them or the window. All fields are filled whatever the
// source, so FileName and FileHasLonLat have meaning only when Source is File.
TGeoInsertionRequest TfrmBusesInsert::Request() const {
  TGeoInsertionRequest request;
  // Substation records are the remaining case: they are reported when neither of the other two
  // buttons is ticked.
  request.Source = FromFile->isChecked()      ? TGeoInsertionRequest::TSource::File
                   : FromRecords->isChecked() ? TGeoInsertionRequest::TSource::Records
                                              : TGeoInsertionRequest::TSource::SubstationRecords;
  request.FileName = FileName->text().toStdString();
  request.FileHasLonLat = LonLat->isChecked();
  // The projection is 2 or 0 here, never 3. Plain x,y is told by FileHasLonLat being false, and
  // the Mercator button is read even while its group is disabled.
  request.Projection = Mercator->isChecked() ? 2 : 0;
  request.OnlyNotShown = OnlyNotShown->isChecked();
  request.InsertLines = InsertLines->isChecked();
  return request;
}

// ---- Great-circle distance ----

TGreatCircleDistanceDialog::TGreatCircleDistanceDialog(QWidget* owner, TPowerSystem* ps) : QDialog(owner), ps_(ps) {
  setObjectName("TGreatCircleDistanceDialog");
  setWindowTitle(tr("Calculate Great Circle Distance"));
  auto* layout = new QVBoxLayout(this);
  const char* captions[2][2] = {{"From Location", "Choose From Location"}, {"To Location", "Choose To Location"}};
  // Index 0 is the starting location and index 1 the destination. The same index is used for the
  // widget arrays, for remembered_ and for ChooseLocation.
  for (int i = 0; i < 2; ++i) {
    auto* group = new QGroupBox(tr(captions[i][0]), this);
    auto* form = new QFormLayout(group);
    auto* choose = new QPushButton(tr(captions[i][1]), group);
    ObjectText[i] = new QLineEdit(group);
    ObjectText[i]->setReadOnly(true);
    ObjectText[i]->setMinimumWidth(300);
    form->addRow(choose, ObjectText[i]);
    Latitude[i] = new QLineEdit(group);
    Longitude[i] = new QLineEdit(group);
    form->addRow(tr("Latitude (degrees)"), Latitude[i]);
    form->addRow(tr("Longitude (degrees)"), Longitude[i]);
    auto* note = new QLabel(tr("Note: Any latitude and longitude pair where abs(latitude) > 90 or abs(longitude) > 180 "
                               "will be considered invalid."),
                            group);
    note->setWordWrap(true);
    form->addRow(note);
    layout->addWidget(group);
    // The filter lets the dialog see focus entering and leaving these fields, which is how
    // eventFilter notices coordinates typed over a chosen object's.
    Latitude[i]->installEventFilter(this);
    Longitude[i]->installEventFilter(this);
    // The index is captured by value, since the loop variable is gone by the time the button is
    // clicked.
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseLocation(i); });
  }
  auto* result = new QGroupBox(tr("Great Circle Distance"), this);
  auto* resultLayout = new QHBoxLayout(result);
  auto* units = new QGroupBox(tr("Units"), result);
  auto* unitsLayout = new QVBoxLayout(units);
  Miles = new QRadioButton(tr("Miles"), units);
  Kilometers = new QRadioButton(tr("Kilometers"), units);
  unitsLayout->addWidget(Miles);
  unitsLayout->addWidget(Kilometers);
  Miles->setChecked(true);
  resultLayout->addWidget(units);
  Result = new QLineEdit(result);
  Result->setReadOnly(true);
  resultLayout->addWidget(Result);
  CalculateButton = new QPushButton(tr("Calculate Distance"), result);
  resultLayout->addWidget(CalculateButton);
  layout->addWidget(result);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(CalculateButton, &QPushButton::clicked, this, &TGreatCircleDistanceDialog::Calculate);
}

// The four fields are passed on as typed, latitude before longitude and start before destination.
// Nothing is parsed here: GreatCircleDistanceText returns the text to show, and the last argument
// is true for miles and false for kilometers.
void TGreatCircleDistanceDialog::Calculate() {
  Result->setText(Q(GreatCircleDistanceText(Latitude[0]->text().toStdString(), Longitude[0]->text().toStdString(),
                                            Latitude[1]->text().toStdString(), Longitude[1]->text().toStdString(),
                                            Miles->isChecked())));
}

// Fills one location from a bus or substation picked by the user. Without a power system, without
// a pick, or with an object of another class it returns early, and the location's earlier contents
// stay.
void TGreatCircleDistanceDialog::ChooseLocation(int location) {
  if (!ps_) return;
  TKyObject* chosen = ChooseObjectOfClasses(ps_, {&TBus::StaticClass(), &TSubstation::StaticClass()}, this);
  if (!chosen) return;
  double lat = 0;
  double lon = 0;
  QString text;
  if (const auto* bus = dynamic_cast<const TBus*>(chosen)) {
    lat = bus->GetLatitude(), lon = bus->GetLongitude();
    // The name is followed by the number in brackets, so a bus named North with number 12 is shown
    // as "Bus: North (12)".
    text = tr("Bus: ") + Q(bus->GetName() + " (" + std::to_string(bus->GetBusNum()) + ")");
  } else if (const auto* sub = dynamic_cast<const TSubstation*>(chosen)) {
    lat = sub->GetLatitude(), lon = sub->GetLongitude();
    text = tr("Substation: ") + Q(sub->GetName() + " (" + std::to_string(sub->GetNumber()) + ")");
  } else {
    return;
  }
  // Setting the coordinates from code does not itself clear the object text, because eventFilter
  // acts on focus events and not on changes of text.
  ObjectText[location]->setText(text.trimmed());
  Latitude[location]->setText(Q(FormatCoordinate(lat)).trimmed());
  Longitude[location]->setText(Q(FormatCoordinate(lon)).trimmed());
}

// Keeps the object text true to the coordinates under it. The field's text is stored when focus
// arrives and compared when focus leaves: 41.5 changed to 41.6 clears the location's object text,
// while 41.5 typed again leaves it. A change to either coordinate is enough.
bool TGreatCircleDistanceDialog::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      QLineEdit* edit = j == 0 ? Latitude[i] : Longitude[i];
      if (watched != edit) continue;
      if (event->type() == QEvent::FocusIn) remembered_[i][j] = edit->text();
      if (event->type() == QEvent::FocusOut && edit->text() != remembered_[i][j]) ObjectText[i]->clear();
    }
  // The event is passed on to the base class and not swallowed, so the fields still handle their
  // own focus changes.
  return QDialog::eventFilter(watched, event);
}

// ---- Longitude and latitude from the display ----

TConvertXYtoLLDialog::TConvertXYtoLLDialog(QWidget* owner, TKyForm* window) : QDialog(owner), window_(window) {
  setObjectName("TConvertXYtoLLDialog");
  setWindowTitle(tr("Populate Lon,Lat with Display X,Y"));
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(tr("This tool will populate the longitude,latitude fields of buses and substations with "
                                    "the locations of corresponding display objects converted to longitude,latitude "
                                    "using the selected projection."),
                                 this);
  explanation->setWordWrap(true);
  explanation->setMinimumWidth(380);
  layout->addWidget(explanation);
  auto* group = new QGroupBox(tr("Map Projection"), this);
  auto* groupLayout = new QVBoxLayout(group);
  None = new QRadioButton(tr("None (x,y)"), group);
  Conic = new QRadioButton(tr("North American (simple conic)"), group);
  Mercator = new QRadioButton(tr("Entire World (Mercator)"), group);
  for (QRadioButton* b : {None, Conic, Mercator}) groupLayout->addWidget(b);
  layout->addWidget(group);
  PopulateButton = new QPushButton(tr("Populate Longitude,Latitude"), this);
  layout->addWidget(PopulateButton);
  Outcome = new QLabel(this);
  layout->addWidget(Outcome);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Without a window the kind counts as 3, which ticks None and keeps both the group and the
  // button disabled. Any kind other than 0 or 2 also lands on None. These ticks come before the
  // connections below, so opening the dialog raises no projection warning.
  const int kind = window ? window->MapProjection : 3;
  (kind == 0 ? Conic : kind == 2 ? Mercator : None)->setChecked(true);
  PopulateButton->setEnabled(window && !None->isChecked());
  group->setEnabled(window != nullptr);
  // A change of projection signals twice, once off and once on. The button state is refreshed both
  // times, but the warning is tied to the button going on, so it appears once per change.
  for (QRadioButton* b : {None, Conic, Mercator})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      PopulateButton->setEnabled(window_ && !None->isChecked());
      if (on) GeoInsertionWarnUsedProjection(window_);
    });
  connect(PopulateButton, &QPushButton::clicked, this, &TConvertXYtoLLDialog::Populate);
}

// The conditions of the button are tested again because the method is public and can be called
// without a click. The projection goes over as 2 or 0; the window's own projection is not written
// here.
void TConvertXYtoLLDialog::Populate() {
  if (!window_ || None->isChecked()) return;
  // Disabled while the conversion runs and enabled again afterwards. The guard above has already
  // established that a window and a projection are there.
  PopulateButton->setEnabled(false);
  const int count = PopulateLonLatFromDisplay(*window_, Mercator->isChecked() ? 2 : 0);
  Outcome->setText(tr("%1 buses and substations were given a longitude and latitude.").arg(count));
  PopulateButton->setEnabled(true);
}

}  // namespace ky

// ---- Borders ----

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include "objects/KyObjectText.h"
#include "oneline/ScreenLayer.h"
#include "oneline/geography/Borders.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The row text is the entry itself. BordersSelected hands it back unchanged, and BorderFiles
// builds file names from it, so altering the displayed text would alter the files looked for.
QListWidget* BordersList(QWidget* parent, const std::vector<std::string>& entries) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& entry : entries) list->addItem(Q(entry));
  list->setMinimumHeight(180);
  return list;
}

// Puts the list on the left and its two selection buttons on the right, with the optional extra
// widget below them. The layouts make the page the parent of the list and of the extra widget, so
// both are deleted with it.
QWidget* BordersListPage(QWidget* parent, QListWidget* list, QWidget* extra = nullptr) {
  auto* page = new QWidget(parent);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(list, 1);
  auto* side = new QVBoxLayout;
  auto* all = new QPushButton(QObject::tr("Select All"), page);
  auto* none = new QPushButton(QObject::tr("Clear All"), page);
  QObject::connect(all, &QPushButton::clicked, list, &QListWidget::selectAll);
  QObject::connect(none, &QPushButton::clicked, list, &QListWidget::clearSelection);
  side->addWidget(all);
  side->addWidget(none);
  if (extra) side->addWidget(extra);
  side->addStretch();
  layout->addLayout(side);
  return page;
}

// Walks the rows from the top, so the result follows the order of the list and not the order in
// which the rows were clicked.
std::vector<std::string> BordersSelected(const QListWidget& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) out.push_back(list.item(i)->text().toStdString());
  return out;
}

}  // namespace

// The window is held by reference and must outlive the dialog. The two colors have no widget here;
// they are kept only so that Options can return them as they came in.
TfrmPreDefinedBorders::TfrmPreDefinedBorders(QWidget* owner, TKyForm& window, const TBorderLineOptions& options,
                                             const QString& folder, int firstPage)
    : QDialog(owner), window_(window), lineColor_(options.LineColor), fillColor_(options.FillColor) {
  setObjectName("TfrmPreDefinedBorders");
  setWindowTitle(tr("Auto Insert Borders"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);

  // The library.
  auto* libraryPage = new QWidget(Pages);
  auto* libraryLayout = new QVBoxLayout(libraryPage);
  Library = new QTabWidget(libraryPage);
  auto* selections = new QGroupBox(tr("Selections to Insert"), Library);
  auto* selectionsLayout = new QVBoxLayout(selections);
  Selections = new QButtonGroup(selections);
  // The ids run from 0 to 3 in the order of the texts, and both the idClicked handler and
  // BorderFiles depend on those numbers. Reordering the texts means changing both.
  int id = 0;
  for (const char* text : {"North America", "USA State Borders", "Canadian Province Borders", "Entire World"}) {
    auto* button = new QRadioButton(tr(text), selections);
    Selections->addButton(button, id++);
    selectionsLayout->addWidget(button);
  }
  Selections->button(0)->setChecked(true);
  selectionsLayout->addStretch();
  Library->addTab(selections, tr("Pre-Defined Selections"));
  auto* usExtra = new QWidget(Library);
  auto* usExtraLayout = new QVBoxLayout(usExtra);
  usExtraLayout->setContentsMargins(0, 0, 0, 0);
  Alaska = new QCheckBox(tr("Include Alaska"), usExtra);
  Hawaii = new QCheckBox(tr("Include Hawaii"), usExtra);
  auto* types = new QGroupBox(tr("Border Types"), usExtra);
  auto* typesLayout = new QVBoxLayout(types);
  // The State button needs no member, since County not being ticked already says it.
  auto* state = new QRadioButton(tr("State"), types);
  County = new QRadioButton(tr("County"), types);
  state->setChecked(true);
  typesLayout->addWidget(state);
  typesLayout->addWidget(County);
  for (QWidget* w : {static_cast<QWidget*>(Alaska), static_cast<QWidget*>(Hawaii), static_cast<QWidget*>(types)})
    usExtraLayout->addWidget(w);
  States = BordersList(Library, BorderStateEntries());
  Library->addTab(BordersListPage(Library, States, usExtra), tr("United States"));
  Provinces = BordersList(Library, BorderProvinceEntries());
  Library->addTab(BordersListPage(Library, Provinces), tr("Canada"));
  Regions = BordersList(Library, BorderRegionEntries());
  auto* note = new QLabel(tr("Note: You can also read in borders by reading in GIS Shapefiles"), Library);
  note->setWordWrap(true);
  Library->addTab(BordersListPage(Library, Regions, note), tr("World"));
  Library->setCurrentIndex(firstPage == 0 ? 0 : 1);
  libraryLayout->addWidget(Library);
  auto* libraryProjection = new QGroupBox(tr("Map Projection"), libraryPage);
  auto* libraryProjectionLayout = new QHBoxLayout(libraryProjection);
  auto* libraryConic = new QRadioButton(tr("North America Only (simple conic)"), libraryProjection);
  LibraryMercator = new QRadioButton(tr("Entire World (Mercator)"), libraryProjection);
  libraryProjectionLayout->addWidget(libraryConic);
  libraryProjectionLayout->addWidget(LibraryMercator);
  libraryLayout->addWidget(libraryProjection);
  Pages->addTab(libraryPage, tr("Korvantine Library"));
  // Clicking "Entire World" (id 3) switches to Mercator, as the conic choice is for North America
  // only. The other selections leave the projection as it is, and the user can still change it
  // afterwards.
  connect(Selections, &QButtonGroup::idClicked, this, [this](int which) {
    if (which == 3) LibraryMercator->setChecked(true);
  });

  // A user's file.
  auto* userPage = new QWidget(Pages);
  auto* userLayout = new QVBoxLayout(userPage);
  auto* fileRow = new QHBoxLayout;
  UserFile = new QLineEdit(userPage);
  auto* browse = new QPushButton(tr("&Browse"), userPage);
  fileRow->addWidget(UserFile);
  fileRow->addWidget(browse);
  userLayout->addLayout(fileRow);
  auto* contents = new QGroupBox(tr("File contains data on"), userPage);
  auto* contentsLayout = new QHBoxLayout(contents);
  auto* userLatLon = new QRadioButton(tr("Latitude, Longitude"), contents);
  UserXY = new QRadioButton(tr("X, Y coordinates"), contents);
  contentsLayout->addWidget(userLatLon);
  contentsLayout->addWidget(UserXY);
  userLayout->addWidget(contents);
  UserProjection = new QGroupBox(tr("Map Projection"), userPage);
  auto* userProjectionLayout = new QHBoxLayout(UserProjection);
  auto* userConic = new QRadioButton(tr("North American (simple conic)"), UserProjection);
  UserMercator = new QRadioButton(tr("Entire World (Mercator)"), UserProjection);
  userProjectionLayout->addWidget(userConic);
  userProjectionLayout->addWidget(UserMercator);
  userLayout->addWidget(UserProjection);
  userLayout->addStretch();
  Pages->addTab(userPage, tr("User-Defined Borders"));
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Open User-Defined Border File"), UserFile->text(),
                                                      tr("User Border Files (*.txt);;All Files (*)"));
    if (!name.isEmpty()) UserFile->setText(name);
  });
  connect(UserXY, &QRadioButton::toggled, this, [this](bool on) { UserProjection->setEnabled(!on); });
  // Each change of a projection or of what the file holds (one toggle on per change).
  for (QRadioButton* choice : {libraryConic, LibraryMercator, userLatLon, UserXY, userConic, UserMercator})
    connect(choice, &QRadioButton::toggled, this, [this](bool on) {
      if (on) GeoInsertionWarnUsedProjection(&window_);
    });

  // The look of the lines.
  auto* optionsPage = new QWidget(Pages);
  auto* form = new QFormLayout(optionsPage);
  Immobile = new QCheckBox(tr("Make border lines immobile"), optionsPage);
  Immobile->setChecked(options.Immobile);
  form->addRow(Immobile);
  Thickness = new QSpinBox(optionsPage);
  Thickness->setRange(1, 100);
  Thickness->setValue(options.Thickness);
  form->addRow(tr("Line Thickness"), Thickness);
  auto* stack = new QGroupBox(tr("Stack Level"), optionsPage);
  auto* stackLayout = new QVBoxLayout(stack);
  StackLevel = new QButtonGroup(stack);
  const std::pair<const char*, int> levels[] = {{"Top (*)", 1}, {"Middle (*)", 0}, {"Background", -1}, {"Base", -2}};
  // The ids are shifted by 2 because QButtonGroup uses -1 for "no id" and the Background level is
  // -1. Top becomes 3, Middle 2, Background 1 and Base 0; Options takes the 2 off again.
  for (const auto& [text, level] : levels) {
    auto* button = new QRadioButton(tr(text), stack);
    StackLevel->addButton(button, level + 2);
    stackLayout->addWidget(button);
  }
  stackLayout->addWidget(new QLabel(tr("* Top and Middle Stack\nLevels are not recommended for border lines"), stack));
  // A level outside the four falls back to Background, so a button always exists for the id on the
  // next line: a level of 5 becomes -1 and ticks button 1.
  const int level = options.StackLevel == 1 || options.StackLevel == 0 || options.StackLevel == -2 ? options.StackLevel : -1;
  StackLevel->button(level + 2)->setChecked(true);
  form->addRow(stack);
  Layer = new QComboBox(optionsPage);
  Layer->setEditable(true);
  // Offers the window's layers, and adds a "Borders" entry unless a layer already bears that name
  // in a comparison that ignores case. The box is editable, so the layer name from the options is
  // shown even when no entry matches it.
  bool hasBorders = false;
  for (int i = 0; i < window.Layers().Count(); ++i) {
    const std::string name = window.Layers().Item(i)->Name;
    Layer->addItem(Q(name));
    hasBorders = hasBorders || UpperTrim(name) == "BORDERS";
  }
  if (!hasBorders) Layer->addItem(QStringLiteral("Borders"));
  Layer->setCurrentText(Q(options.LayerName));
  form->addRow(tr("Layer"), Layer);
  FilePath = new QLineEdit(folder, optionsPage);
  FilePath->setMinimumWidth(300);
  form->addRow(tr("Border File Path"), FilePath);
  Pages->addTab(optionsPage, tr("Options"));

  (window.MapProjection == 2 ? LibraryMercator : libraryConic)->setChecked(true);
  (window.MapProjection == 2 ? UserMercator : userConic)->setChecked(true);
  (window.MapProjection == 0 || window.MapProjection == 2 ? userLatLon : UserXY)->setChecked(true);
  // Set directly because the toggled handler runs only when UserXY changes, which it does not do
  // when latitude and longitude are ticked at the start.
  UserProjection->setEnabled(!UserXY->isChecked());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Page 2 holds the line options and names no source of borders, so OK and Cancel are hidden
  // there. Going back to either border page brings them back.
  connect(Pages, &QTabWidget::currentChanged, this,
          [this, buttons](int page) { buttons->setVisible(Pages->widget(page) != Pages->widget(2)); });
}

// Ends the path with a slash so that a file name can be appended directly: "maps" becomes "maps/".
// An empty entry stays empty, and the names are then looked for relative to the working directory.
QString TfrmPreDefinedBorders::Folder() const {
  QString folder = FilePath->text().trimmed();
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return folder;
}

// Carries the look of the lines back to the caller. The shift of the stack level is undone here:
// id 3 gives 1 and id 0 gives -2. The layer name is taken as it stands in the box, whether picked
// or typed.
TBorderLineOptions TfrmPreDefinedBorders::Options() const {
  TBorderLineOptions options;
  options.Immobile = Immobile->isChecked();
  options.Thickness = Thickness->value();
  options.LineColor = lineColor_;
  options.FillColor = fillColor_;
  options.StackLevel = static_cast<std::int16_t>(StackLevel->checkedId() - 2);
  options.LayerName = Layer->currentText().toStdString();
  return options;
}

// Only the user's file can make the window plain x,y (3); the library gives 2 or 0. Choosing a
// real projection also raises MapProjectionUsed, the flag that makes later changes of projection
// warn. With x,y the flag is left as it was.
void TfrmPreDefinedBorders::ApplyProjectionChoice() {
  if (Pages->currentIndex() == 0) window_.MapProjection = LibraryMercator->isChecked() ? 2 : 0;
  if (Pages->currentIndex() == 1) window_.MapProjection = UserXY->isChecked() ? 3 : UserMercator->isChecked() ? 2 : 0;
  if ((Pages->currentIndex() == 0 || Pages->currentIndex() == 1) && window_.MapProjection != 3)
    window_.MapProjectionUsed = true;
}

// Works in two steps for the library: first it gathers bare file names from the current tab, then
// it turns each one into a path that exists or drops it. Both output arguments are set on every
// path, including when the list comes back empty.
std::vector<std::string> TfrmPreDefinedBorders::BorderFiles(int& coordinateKind, int& projectionKind) {
  std::vector<std::string> names;
  coordinateKind = KyBorderBinaryLatLon;
  if (Pages->currentIndex() == 1) {
    coordinateKind = UserXY->isChecked() ? KyBorderTextXY : KyBorderTextLonLat;
    projectionKind = UserMercator->isChecked() ? 2 : 0;
    // The overload with an error code does not throw on a bad path. A user file that is missing or
    // not a regular file simply gives an empty list, with no question asked.
    std::error_code ec;
    const std::string file = UserFile->text().toStdString();
    if (std::filesystem::is_regular_file(file, ec)) names.push_back(file);
    return names;
  }
  projectionKind = LibraryMercator->isChecked() ? 2 : 0;
  const std::string suffix = County->isChecked() ? "_COUNTIES" : "";
  // State files are named by the first two characters of the entry: one that starts with TX gives
  // "US_TX", or "US_TX_COUNTIES" with the county ending. Province files below use the whole entry
  // after "CA_".
  const auto states = [&names](const std::vector<std::string>& entries, const std::string& end) {
    for (const std::string& entry : entries) names.push_back("US_" + entry.substr(0, 2) + end);
  };
  const auto provinces = [&names](const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) names.push_back("CA_" + entry);
  };
  switch (Library->currentIndex()) {
    case 0: {
      // Selection 0 takes Alaska, Hawaii, the states, the provinces and the first region; 1 takes
      // the state entries; 2 the provinces; 3 the same as 0 but with all the regions. Alaska and
      // Hawaii are assigned and not appended, so that line has to stay ahead of the others.
      const int which = Selections->checkedId();
      if (which == 0 || which == 3) names = {"US_Alaska" + suffix, "US_Hawaii" + suffix};
      if (which != 2) states(BorderStateEntries(), "");
      if (which != 1) provinces(BorderProvinceEntries());
      // This relies on the region list not being empty and on its first entry being the one wanted
      // for North America, so the order of that list matters.
      if (which == 0) names.push_back(BorderRegionEntries().front());
      if (which == 3) names.insert(names.end(), BorderRegionEntries().begin(), BorderRegionEntries().end());
      break;
    }
    case 1:
      // These two come from their check boxes and are named in full, unlike the two-letter names
      // of the states selected in the list.
      if (Alaska->isChecked()) names.push_back("US_Alaska" + suffix);
      if (Hawaii->isChecked()) names.push_back("US_Hawaii" + suffix);
      states(BordersSelected(*States), suffix);
      break;
    case 2: provinces(BordersSelected(*Provinces)); break;
    default: names = BordersSelected(*Regions); break;
  }
  // From the last to the first: the files of the folder, or what the user finds instead.
  const std::string folder = Folder().toStdString();
  // Going backwards makes the erase at the end harmless: it shifts only names already dealt with.
  // The test lowers i before the body runs, so three names are visited as 2, 1, 0 and the unsigned
  // index does not wrap inside the loop.
  for (std::size_t i = names.size(); i-- > 0;) {
    const std::string path = folder + names[i] + ".bor";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      names[i] = path;
      continue;
    }
    const int answer = KyMessageDlg(u"Could not find the file \"" + UTF8ToWide(names[i] + ".bor") +
                                        u"\".\nWould you like to find this file?",
                                    KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
    // Cancel gives up the whole insertion, including the names already found.
    if (answer == KyResultCancel) return {};
    if (answer == KyResultYes) {
      const QString found = QFileDialog::getOpenFileName(this, tr("Find a Korvantine Border File"),
                                                         Q(path), tr("Korvantine Border Files (*.bor)"));
      // The file picked may have any name and folder, and its full path replaces the library name.
      // Its folder also goes into the path field, so Folder returns it from then on. Closing the
      // file dialog without a pick falls through to the erase, just like answering No.
      if (!found.isEmpty()) {
        names[i] = found.toStdString();
        FilePath->setText(Q(std::filesystem::path(names[i]).parent_path().string() + "/"));
        continue;
      }
    }
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return names;
}

}  // namespace ky
