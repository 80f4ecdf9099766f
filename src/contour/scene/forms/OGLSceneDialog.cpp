/*
 * Shows a scene's options in a tabbed dialog and writes them back on OK. The constructor builds
 * and connects the controls, then LoadFromScene fills them; edits stay in the controls until
 * SaveToScene, except that moving the font slider changes the scene at once and Cancel does not
 * undo it. The loading_ flag keeps handlers that act on the scene quiet while the controls are
 * filled. Scene may be null, in which case nothing is loaded or saved. The dialog runs modally
 * through the registered runner or sits inside a sheet after EmbedInSheet.
 */
#include "contour/scene/forms/OGLSceneDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "contour/scene/OGLScene.h"
#include "contour/scene/forms/OGLSceneWidget.h"
#include "foundation/CaptionLookup.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The scene holds angles in radians and the fields show degrees: loading multiplies by this and
// saving divides, so pi / 2 shows as 90.
constexpr double kDegrees = 180.0 / M_PI;

QString Cap(const char* key) { return QString::fromStdU16String(GetBmcText("OGLSceneDlg", key)); }

// The group is a plain holder that can be returned by value, because Qt's parent chain owns the
// box and its buttons. The caller still has to put Box into a layout. The order of items fixes the
// numbers that Index returns and the scene stores.
TRadioGroup MakeGroup(const QString& title, const std::vector<QString>& items, QWidget* parent, bool horizontal) {
  TRadioGroup g;
  g.Box = new QGroupBox(title, parent);
  // The cast gives both branches a common pointer type. Passing the box to the constructor
  // installs the layout in it.
  QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(g.Box)) : new QVBoxLayout(g.Box);
  for (const QString& item : items) {
    auto* b = new QRadioButton(item, g.Box);
    l->addWidget(b);
    g.Buttons.push_back(b);
  }
  return g;
}

// The limits are so wide that they hardly restrict anything; a caller that needs a real range
// narrows it afterwards, as the light intensities do.
TKyRealUpDownEdit* RealEdit(QWidget* parent, int decimals, double increment) {
  auto* e = new TKyRealUpDownEdit(parent);
  e->SetDigits(7);
  e->SetDecimals(decimals);
  e->SetIncrement(increment);
  e->SetMinValue(-1e30);
  e->SetMaxValue(1e30);
  e->setMinimumWidth(80);
  return e;
}

// The key labels of the two schemes: the label's name, then the caption key (or a literal in
// quotes, or nothing) of scheme 1 and of scheme 2; "=" keeps the label as it is.
struct TKeyLabel {
  const char* Name;
  const char* Scheme1;
  const char* Scheme2;
};
// Each Name must be one of the object names the constructor gives its labels, because
// ControlGroupClick looks them up by it and uses the result unchecked. A new row here needs a
// label there.
constexpr TKeyLabel kKeyLabels[] = {
    {"posz", "KYS_Cap_MoveUp", "KYS_Cap_MoveForward"},
    {"lblz1", "KYS_Cap_ScrollUpOrPageUp", "KYS_Cap_WOrScrollForward"},
    {"negz", "KYS_Cap_MoveDown", "KYS_Cap_MoveBack"},
    {"lblz2", "KYS_Cap_ScrollDownOrPageDown", "KYS_Cap_SOrScrollBackward"},
    {"posx", "=", "KYS_Cap_MoveLeft"},
    {"lblx1", "KYS_Cap_ClickDragOrLeftArrow", "'a"},
    {"negx", "=", "KYS_Cap_MoveRight"},
    {"lblx2", "KYS_Cap_ClickDragOrRightArrow", "'d"},
    {"posy", "KYS_Cap_PlusY", "KYS_Cap_PlusMinusY"},
    {"lbly1", "KYS_Cap_ClickDragOrUpArrow", "KYS_Cap_ClickDragUpDown"},
    {"negy", "KYS_Cap_MinusY", "KYS_Cap_PlusMinusX"},
    {"lbly2", "KYS_Cap_ClickDragOrDownArrow", "KYS_Cap_ClickDragLeftRight"},
    {"phi", "KYS_Cap_LookUpDown", "KYS_Cap_LookRightLeft"},
    {"lblPhi", "KYS_Cap_CtrlUpDownArrow", "KYS_Cap_RightLeftArrow"},
    {"theta", "KYS_Cap_SpinAboutZ", "KYS_Cap_LookUpDown"},
    {"lblTheta", "KYS_Cap_CtrlLeftRightArrow", "KYS_Cap_UpDownArrow"},
    {"Label1", "KYS_Cap_IncreasesZAngle", "KYS_Cap_RollLeft"},
    {"Label2", "KYS_Cap_AltUpArrow", "'q"},
    {"Label5", "KYS_Cap_DecreasesZAngle", "KYS_Cap_RollRight"},
    {"Label6", "KYS_Cap_AltDownArrow", "'e"},
    {"Label7", "", "KYS_Cap_MoveUpDownLookCenter"},
    {"Label8", "", "KYS_Cap_LeftRightShift"},
    {"Label9", "", "KYS_Cap_MoveLeftLookingCenter"},
    {"Label10", "", "KYS_Cap_Space"},
};

// Width, then height, in the order of the resolution buttons, so a button's index is also the row.
// The sixth button, index 5, has no row and is handled separately.
constexpr int kResolutions[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

}  // namespace

// Returns -1 when no button is checked, so callers that store or index with the result must deal
// with that.
int TRadioGroup::Index() const {
  for (std::size_t k = 0; k < Buttons.size(); ++k)
    if (Buttons[k]->isChecked()) return static_cast<int>(k);
  return -1;
}

// An index out of range leaves the selection as it is. Checking a button from code emits toggled
// but not clicked, a difference the constructor's connections make use of.
void TRadioGroup::SetIndex(int index) {
  if (index >= 0 && index < static_cast<int>(Buttons.size())) Buttons[static_cast<std::size_t>(index)]->setChecked(true);
}

// The signals are connected before LoadFromScene runs, so filling the controls already triggers
// handlers; those that would act on the scene test loading_ first. With a null scene the controls
// are built but stay unfilled.
TOGLSceneDlg::TOGLSceneDlg(QWidget* owner, TOGLScene* scene) : TRootDialogNonKyForm(owner), Scene(scene) {
  setObjectName(QStringLiteral("OGLSceneDlg"));
  setWindowTitle(QStringLiteral("Scene Options Dialog"));
  setProperty("helpContext", 1133);
  auto* root = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  root->addWidget(Pages);

  // ---- General ----
  auto* general = new QWidget(Pages);
  auto* grid = new QGridLayout(general);
  LightingGroup = new QGroupBox(QStringLiteral("Lighting"), general);
  auto* lg = new QGridLayout(LightingGroup);
  EnableLighting = new QCheckBox(QStringLiteral("Use lighting"), LightingGroup);
  lg->addWidget(EnableLighting, 0, 0, 1, 3);
  lg->addWidget(new QLabel(QStringLiteral("Color"), LightingGroup), 1, 1);
  lg->addWidget(new QLabel(QStringLiteral("Intensity"), LightingGroup), 1, 2);
  LightAmbientColor = new QLineEdit(LightingGroup);
  LightDiffuseColor = new QLineEdit(LightingGroup);
  LightAmbientIntensity = RealEdit(LightingGroup, 2, 0.1);
  LightDiffuseIntensity = RealEdit(LightingGroup, 2, 0.1);
  // Intensities are fractions, so the wide limits from RealEdit are narrowed to 0 to 1.
  for (TKyRealUpDownEdit* e : {LightAmbientIntensity, LightDiffuseIntensity}) e->SetMinValue(0), e->SetMaxValue(1.0);
  for (QLineEdit* f : {LightAmbientColor, LightDiffuseColor}) {
    // These edits serve as colour swatches: nothing can be typed, and the event filter opens the
    // colour dialog on a mouse press.
    f->setReadOnly(true);
    f->setMaximumWidth(60);
    f->installEventFilter(this);
  }
  lg->addWidget(new QLabel(QStringLiteral("Ambient"), LightingGroup), 2, 0);
  lg->addWidget(LightAmbientColor, 2, 1);
  lg->addWidget(LightAmbientIntensity, 2, 2);
  lg->addWidget(new QLabel(QStringLiteral("Diffuse"), LightingGroup), 3, 0);
  lg->addWidget(LightDiffuseColor, 3, 1);
  lg->addWidget(LightDiffuseIntensity, 3, 2);
  grid->addWidget(LightingGroup, 0, 0);

  FontType = MakeGroup(QStringLiteral("Font Type"), {QStringLiteral("No Fonts"), QStringLiteral("Truetype Fonts")}, general,
                       false);
  grid->addWidget(FontType.Box, 0, 1);

  auto* position = new QGroupBox(QStringLiteral("Position and View"), general);
  auto* pg = new QGridLayout(position);
  pg->addWidget(new QLabel(QStringLiteral("Position"), position), 0, 0, 1, 3);
  pg->addWidget(new QLabel(QStringLiteral("View Angle in Degrees"), position), 0, 3, 1, 2);
  XPos = RealEdit(position, 1, 1), YPos = RealEdit(position, 1, 1), ZPos = RealEdit(position, 1, 1);
  XYAngle = RealEdit(position, 1, 1), ZAngle = RealEdit(position, 1, 1);
  const char* names[] = {"X", "Y", "Z", "XY", "Z"};
  // Runs parallel to names, so both must keep the same order. XY holds the scene's azimuth and the
  // second Z its elevation.
  TKyRealUpDownEdit* edits[] = {XPos, YPos, ZPos, XYAngle, ZAngle};
  for (int k = 0; k < 5; ++k) {
    pg->addWidget(new QLabel(QString::fromLatin1(names[k]), position), 1, k);
    pg->addWidget(edits[k], 2, k);
  }
  AllowNegZ = new QCheckBox(QStringLiteral("Allow Negative Z Position"), position);
  pg->addWidget(AllowNegZ, 3, 0, 1, 5);
  grid->addWidget(position, 1, 0, 1, 2);

  auto* steps = new QGroupBox(QStringLiteral("Change in Position/View"), general);
  auto* sg = new QGridLayout(steps);
  DeltaXYPos = RealEdit(steps, 1, 1), DeltaZPos = RealEdit(steps, 1, 1);
  DeltaXYAngle = RealEdit(steps, 1, 1), DeltaZAngle = RealEdit(steps, 1, 1);
  const char* stepNames[] = {"XY", "Z", "XY Angle", "Z Angle"};
  TKyRealUpDownEdit* stepEdits[] = {DeltaXYPos, DeltaZPos, DeltaXYAngle, DeltaZAngle};
  for (int k = 0; k < 4; ++k) {
    sg->addWidget(new QLabel(QString::fromLatin1(stepNames[k]), steps), 0, k);
    sg->addWidget(stepEdits[k], 1, k);
  }
  grid->addWidget(steps, 2, 0, 1, 2);

  auto* quality = new QGroupBox(QStringLiteral("Font Quality"), general);
  auto* qg = new QGridLayout(quality);
  fontQualityTrackBar = new QSlider(Qt::Horizontal, quality);
  fontQualityTrackBar->setRange(0, 100);
  fontQualityTrackBar->setTickInterval(5);
  fontQualityTrackBar->setTickPosition(QSlider::TicksBelow);
  qg->addWidget(new QLabel(QStringLiteral("-"), quality), 0, 0);
  qg->addWidget(fontQualityTrackBar, 0, 1);
  qg->addWidget(new QLabel(QStringLiteral("+"), quality), 0, 2);
  cbAntiAlias = new QCheckBox(QStringLiteral("Use anti-aliasing for fonts"), quality);
  qg->addWidget(cbAntiAlias, 1, 0, 1, 3);
  grid->addWidget(quality, 3, 0);

  ContourGroup = MakeGroup(QStringLiteral("3D Contour Style"), {QStringLiteral("Raster"), QStringLiteral("Polygon")},
                           general, true);
  ContourGroup.Box->setToolTip(QStringLiteral(
      "ratster draws contour as 2D image on the ground plane.  Polygon draws the contour using polygons, allowing height to be specified"));
  grid->addWidget(ContourGroup.Box, 3, 1);
  PolygonHeight = new QGroupBox(QStringLiteral("Polygon Height"), general);
  auto* hg = new QGridLayout(PolygonHeight);
  hg->addWidget(new QLabel(QStringLiteral("h = c*R + d*G +e*B"), PolygonHeight), 0, 0, 1, 6);
  txtc = new QLineEdit(PolygonHeight), txtd = new QLineEdit(PolygonHeight), txte = new QLineEdit(PolygonHeight);
  const char* coefficientNames[] = {"c", "d", "e"};
  QLineEdit* coefficients[] = {txtc, txtd, txte};
  for (int k = 0; k < 3; ++k) {
    hg->addWidget(new QLabel(QString::fromLatin1(coefficientNames[k]), PolygonHeight), 1, 2 * k);
    hg->addWidget(coefficients[k], 1, 2 * k + 1);
  }
  grid->addWidget(PolygonHeight, 4, 0, 1, 2);
  Pages->addTab(general, QStringLiteral("General"));

  // ---- Control Scheme ----
  auto* control = new QWidget(Pages);
  auto* cl = new QVBoxLayout(control);
  ControlGroup = MakeGroup(QStringLiteral("Controls"), {QStringLiteral("Scheme 1"), QStringLiteral("Scheme 2")}, control, true);
  cl->addWidget(ControlGroup.Box);
  auto* keys = new QGroupBox(QStringLiteral("Control Keys"), control);
  auto* kg = new QGridLayout(keys);
  // Action labels on the left, their keys on the right, row by row.
  const char* actionNames[] = {"posz", "negz", "posx", "negx", "posy", "negy", "phi", "theta", "Label1", "Label5", "Label7", "Label9"};
  const char* keyNames[] = {"lblz1", "lblz2", "lblx1", "lblx2", "lbly1", "lbly2", "lblPhi", "lblTheta", "Label2", "Label6", "Label8", "Label10"};
  // Row k pairs actionNames[k] with keyNames[k], so the two lists must stay the same length and
  // order. Both labels also go into KeyLabels, through which ControlGroupClick finds them.
  for (int k = 0; k < 12; ++k) {
    auto* action = new QLabel(keys);
    auto* key = new QLabel(keys);
    action->setObjectName(QString::fromLatin1(actionNames[k]));
    key->setObjectName(QString::fromLatin1(keyNames[k]));
    KeyLabels[action->objectName()] = action;
    KeyLabels[key->objectName()] = key;
    kg->addWidget(action, k, 0);
    kg->addWidget(key, k, 1);
  }
  // Scheme 1 has no caption for these two, so their first text has to be set here, before
  // LoadFromScene picks a scheme.
  KeyLabels["posx"]->setText(QStringLiteral("+ X"));
  KeyLabels["negx"]->setText(QStringLiteral("- X"));
  cl->addWidget(keys);
  cl->addStretch(1);
  Pages->addTab(control, QStringLiteral("Control Scheme"));

  // ---- GPU Options ----
  Tab3DOptions = new QWidget(Pages);
  auto* gl = new QVBoxLayout(Tab3DOptions);
  gl->addWidget(new QLabel(QStringLiteral("Note: Screen may flicker when changing settings below"), Tab3DOptions));
  gl->addWidget(new QLabel(QStringLiteral("Supported OpenGL Extensions"), Tab3DOptions));
  AvailableExtensions = new QPlainTextEdit(Tab3DOptions);
  AvailableExtensions->setReadOnly(true);
  gl->addWidget(AvailableExtensions);
  TexSettings = MakeGroup(QStringLiteral("Texture Settings"), {QStringLiteral("16 Bit"), QStringLiteral("32 Bit")}, Tab3DOptions, true);
  gl->addWidget(TexSettings.Box);
  ContourResGroup = MakeGroup(QStringLiteral("Contour Resolution"),
                              {QStringLiteral("640 x 480"), QStringLiteral("800 x 600"), QStringLiteral("1024 x 768"),
                               QStringLiteral("1280 x 1024"), QStringLiteral("1600 x 1200"), QStringLiteral("Oneline Resolution")},
                              Tab3DOptions, false);
  gl->addWidget(ContourResGroup.Box);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  root->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
    // A coefficient that cannot be read makes SaveToScene return false, and the dialog stays open
    // with that field selected.
    if (SaveToScene()) accept();
  });
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(EnableLighting, &QCheckBox::toggled, this, [this] { EnableLightingClick(); });
  // One change emits toggled twice, from the button going off and the one going on. That does no
  // harm, since the handler just derives the enabled state from the current index.
  for (QRadioButton* b : ContourGroup.Buttons) connect(b, &QRadioButton::toggled, this, [this] { ContourGroupClick(); });
  for (QRadioButton* b : ControlGroup.Buttons) connect(b, &QRadioButton::toggled, this, [this] { ControlGroupClick(); });
  for (QRadioButton* b : TexSettings.Buttons)
    connect(b, &QRadioButton::clicked, this, [this] {
      // Connected to clicked, which setChecked does not emit, so a user's click is what gets here;
      // loading_ guards it as well.
      if (!loading_) TexSettingsClick();
    });
  for (QRadioButton* b : ContourResGroup.Buttons)
    connect(b, &QRadioButton::clicked, this, [this] {
      if (!loading_) ContourResGroupClick();
    });
  connect(fontQualityTrackBar, &QSlider::valueChanged, this, [this] {
    // A slider emits valueChanged for changes made by code too. Without this test, loading the
    // dialog would rebuild the scene's fonts and draw it.
    if (!loading_) fontQualityTrackBarChange();
  });

  if (Scene) {
    QString extensions;
    // The extension names arrive in one string separated by spaces. Skipping empty parts keeps
    // doubled or trailing spaces from making blank lines.
    for (const QString& e : QString::fromStdString(Scene->Extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      extensions += e + QLatin1Char('\n');
    AvailableExtensions->setPlainText(extensions);
  }
  // removeTab takes the page out of the tabs but does not delete it. Its controls stay valid, so
  // LoadFromScene can still fill them.
  Pages->removeTab(Pages->indexOf(Tab3DOptions));  // the GPU page is hidden
  // The page is still a child widget after its removal, so it is hidden explicitly to keep it from
  // showing outside the tabs.
  Tab3DOptions->hide();
  LoadFromScene();
}

// The number is kept as a property beside the style sheet, which just paints it. FieldColor reads
// the property, so a colour must be set through here to be saved.
void TOGLSceneDlg::SetFieldColor(QLineEdit* field, std::int32_t color) {
  const TRGBA c = ColorToRGBA(static_cast<TKyColor>(color));
  field->setProperty("kyColor", color);
  field->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);").arg(c.R).arg(c.G).arg(c.B));
}

// A field whose colour was never set has no such property, and toInt then gives 0.
std::int32_t TOGLSceneDlg::FieldColor(const QLineEdit* field) const { return field->property("kyColor").toInt(); }

bool TOGLSceneDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && (watched == LightAmbientColor || watched == LightDiffuseColor)) {
    auto* field = static_cast<QLineEdit*>(watched);
    // A dialog closed without a choice leaves the old colour in place.
    if (const auto chosen = KyExecuteColorDialog(this, FieldColor(field))) SetFieldColor(field, *chosen);
    // The press is consumed, so the line edit does not also react to it by placing a cursor.
    return true;
  }
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

// Copies the scene into the controls with loading_ set throughout, so that showing a value does
// not count as the user changing it.
void TOGLSceneDlg::LoadFromScene() {
  if (!Scene) return;
  loading_ = true;
  TOGLScene& s = *Scene;
  EnableLighting->setChecked(s.LightingEnabled);
  // Called directly because toggled is not emitted when the box already has the wanted state: an
  // unlit scene would otherwise leave the light fields enabled. The control and contour groups
  // below are refreshed for the same reason.
  EnableLightingClick();
  FontType.SetIndex(s.FontType == 0 ? 0 : 1);
  const auto toColor = [](const std::array<float, 4>& c) { return static_cast<std::int32_t>(RGBToColor(c[0], c[1], c[2])); };
  SetFieldColor(LightAmbientColor, toColor(s.AmbientColor));
  // Just the first light is shown and edited; other lights are not touched on saving either.
  SetFieldColor(LightDiffuseColor, toColor(s.Lights[0].Diffuse));
  LightAmbientIntensity->SetValue(s.AmbientIntensity);
  LightDiffuseIntensity->SetValue(s.Lights[0].DiffuseIntensity);
  XPos->SetValue(s.CameraX);
  YPos->SetValue(s.CameraY);
  ZPos->SetValue(s.CameraZ);
  XYAngle->SetValue(s.Azimuth * kDegrees);
  ZAngle->SetValue(s.Elevation * kDegrees);
  AllowNegZ->setChecked(s.AllowNegativeZ);
  DeltaXYPos->SetValue(s.MoveStep);
  DeltaZPos->SetValue(s.HeightStep);
  DeltaXYAngle->SetValue(s.AzimuthStep * kDegrees);
  DeltaZAngle->SetValue(s.ElevationStep * kDegrees);
  ControlGroup.SetIndex(s.ControlMode == 1 ? 1 : 0);
  ControlGroupClick();
  ContourGroup.SetIndex(s.ContourStyle == 1 ? 1 : 0);
  ContourGroupClick();
  txtc->setText(QString::number(s.PolygonHeightC, 'g', 5));
  txtd->setText(QString::number(s.PolygonHeightD, 'g', 5));
  txte->setText(QString::number(s.PolygonHeightE, 'g', 5));
  cbAntiAlias->setChecked(s.AntiAliasFonts);
  // The slider runs against the deviation: 0.02 gives 100 - 20 = 80, and saving turns 80 back into
  // 0.02. Rounding keeps float error from losing a step. Deviations above 0.1 fall below the
  // slider's range and show as 0.
  fontQualityTrackBar->setValue(static_cast<int>(std::nearbyint(100 - s.FontDeviation * 1000)));
  const float w = s.GetContourTextureWidth();
  // The width alone picks the button. Exact comparison works because these whole numbers are exact
  // in a float. A width outside the table leaves the selection unchanged.
  for (int k = 0; k < 5; ++k)
    if (w == kResolutions[k][0]) ContourResGroup.SetIndex(k);
  // -1 is the width that ContourResGroupClick passes for the sixth button.
  if (w == -1) ContourResGroup.SetIndex(5);
  TexSettings.SetIndex(s.IsHalfFloatTextures() ? 0 : 1);
  loading_ = false;
}

// Returns false, with the scene untouched, when a coefficient is no number; otherwise it writes
// the fields and returns true. A null scene counts as success, so OK can still close the dialog.
// The resolution and texture settings are not written here, as their click handlers apply them.
bool TOGLSceneDlg::SaveToScene() {
  if (!Scene) return true;
  TOGLScene& s = *Scene;
  // The coefficients are checked first, so that a text that is no number writes nothing.
  double c[3] = {0, 0, 0};
  QLineEdit* coefficients[] = {txtc, txtd, txte};
  for (int k = 0; k < 3; ++k) {
    const auto v = WholeTextToReal(TrimCopy(coefficients[k]->text().toStdString()));
    if (!v) {
      // Puts the user straight on the offending text, selected for overtyping. Later fields are
      // not checked until this one is right.
      coefficients[k]->setFocus();
      coefficients[k]->selectAll();
      return false;
    }
    c[k] = *v;
  }
  s.LightingEnabled = EnableLighting->isChecked();
  const std::array<float, 4> ambient = ColorToFloats(static_cast<TKyColor>(FieldColor(LightAmbientColor)));
  s.AmbientColor = ambient;
  s.AmbientIntensity = static_cast<float>(LightAmbientIntensity->Value());
  s.Lights[0].DiffuseIntensity = static_cast<float>(LightDiffuseIntensity->Value());
  s.Lights[0].SetDiffuse(s.Device(), ColorToFloats(static_cast<TKyColor>(FieldColor(LightDiffuseColor))));
  s.CameraX = XPos->Value();
  s.CameraY = YPos->Value();
  s.SetCameraZ(ZPos->Value());
  s.SetAzimuth(XYAngle->Value() / kDegrees);
  s.SetElevation(ZAngle->Value() / kDegrees);
  s.AllowNegativeZ = AllowNegZ->isChecked();
  s.MoveStep = DeltaXYPos->Value();
  s.HeightStep = DeltaZPos->Value();
  s.AzimuthStep = DeltaXYAngle->Value() / kDegrees;
  s.ElevationStep = DeltaZAngle->Value() / kDegrees;
  // With no button checked Index gives -1, which would become 255 in the unsigned byte; the
  // maximum turns it into the first choice.
  s.ControlMode = static_cast<std::uint8_t>(std::max(0, ControlGroup.Index()));
  s.ContourStyle = static_cast<std::uint8_t>(std::max(0, ContourGroup.Index()));
  // Uses the scene's own CameraZ, so the eye gets the height that SetCameraZ left there and not
  // the raw field. A camera at (10, 20, 50) has its target at (10, 20, -50), straight below it.
  s.Eye = {s.CameraX, s.CameraY, s.CameraZ};
  s.Target = {s.CameraX, s.CameraY, -s.CameraZ};
  s.PolygonHeightC = static_cast<float>(c[0]);
  s.PolygonHeightD = static_cast<float>(c[1]);
  s.PolygonHeightE = static_cast<float>(c[2]);
  s.AntiAliasFonts = cbAntiAlias->isChecked();
  // Stores the number alone. The outlines themselves are rebuilt by the slider's handler while it
  // moves.
  s.FontDeviation = static_cast<float>((100 - fontQualityTrackBar->value()) / 1000.0);
  return true;
}

// Turns the dialog into an ordinary child of the sheet. With the button row hidden there is no OK
// to press, so the owner has to call SaveToScene itself to keep the edits.
void TOGLSceneDlg::EmbedInSheet(QWidget* sheet) {
  Buttons->hide();
  setWindowTitle(QString());
  // Clears the dialog's window type; otherwise it would remain a separate window instead of being
  // laid out in the sheet.
  setWindowFlags(Qt::Widget);
  setParent(sheet);
  // A sheet that already has a layout keeps it and gets the dialog added; a bare sheet gets a new
  // one, installed by its constructor.
  auto* layout = sheet->layout() ? sheet->layout() : new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this);
  // Changing the window flags and the parent hides a widget, so it has to be shown again.
  show();
}

void TOGLSceneDlg::EnableLightingClick() {
  for (QWidget* w : LightingGroup->findChildren<QWidget*>()) w->setEnabled(EnableLighting->isChecked());
  // The loop reaches the check box too, as a child of the group. Without this line, switching the
  // lighting off would also disable the box needed to switch it on again.
  EnableLighting->setEnabled(true);
  LightingGroup->setEnabled(true);
}

// Disables the contents of the height box, not the box itself. No selection counts as raster.
void TOGLSceneDlg::ContourGroupClick() {
  const bool polygon = ContourGroup.Index() == 1;
  for (QWidget* w : PolygonHeight->findChildren<QWidget*>()) w->setEnabled(polygon);
}

// Rewrites the key labels from the table for the chosen scheme; no selection counts as scheme 1.
// Texts with a leading quote are shown literally, so 'q appears as q, and the rest go through the
// caption lookup.
void TOGLSceneDlg::ControlGroupClick() {
  const bool second = ControlGroup.Index() == 1;
  for (const TKeyLabel& k : kKeyLabels) {
    // operator[] would insert a null pointer for an unknown name, and the calls below would then
    // use it. This is why the table and the constructor's names must agree.
    QLabel* label = KeyLabels[QString::fromLatin1(k.Name)];
    const std::string text = second ? k.Scheme2 : k.Scheme1;
    if (text == "=") continue;
    if (text.empty())
      label->clear();
    else if (text[0] == '\'')
      label->setText(QString::fromStdString(text.substr(1)));
    else
      label->setText(Cap(text.c_str()));
  }
}

void TOGLSceneDlg::TexSettingsClick() {
  if (!Scene || !GpuContourAvailable()) return;
  const int choice = TexSettings.Index();
  // Clicking the button that is already selected also arrives here, so nothing is done unless the
  // format really changes.
  if ((choice == 0) != Scene->IsHalfFloatTextures()) {
    // Passes the button's index, 0 for 16 bit and 1 for 32 bit, not the number of bits.
    Scene->SetFloatTextureBits(choice);
    // A texture's format is fixed when its storage is made, so a new format needs new textures
    // even at the same size.
    Scene->ResetGpuTextureSize();
  }
}

void TOGLSceneDlg::ContourResGroupClick() {
  if (!Scene || !GpuContourAvailable()) return;
  const int k = ContourResGroup.Index();
  if (k >= 0 && k < 5) {
    // The height goes first and the width second: 800 x 600 is passed as (600, 800). Choosing the
    // present width again changes nothing.
    if (Scene->GetContourTextureWidth() != kResolutions[k][0])
      Scene->SetContourTextureSize(static_cast<float>(kResolutions[k][1]), static_cast<float>(kResolutions[k][0]));
  } else if (k == 5) {
    Scene->SetContourTextureSize(-1, -1);
  }
}

// Applies the slider to the scene at once, so the effect can be judged while it moves: 95 gives a
// deviation of 0.005. A slider reports each step of a drag by default, so the outlines can be
// rebuilt many times in one movement.
void TOGLSceneDlg::fontQualityTrackBarChange() {
  if (!Scene) return;
  Scene->BuildFontOutlines(static_cast<float>((100 - fontQualityTrackBar->value()) / 1000.0));
  Scene->Render(-1);
}

// Installs the function that opens this dialog, so it must be called before scene options are
// first requested. The dialog lives on the stack for one modal run, and the result is true just
// when OK was pressed and SaveToScene succeeded.
void RegisterSceneOptionsDialog() {
  SetSceneOptionsRunner([](QWidget* parent, TOGLScene& scene) {
    TOGLSceneDlg dialog(parent, &scene);
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace ky
