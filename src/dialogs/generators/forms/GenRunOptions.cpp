#include "dialogs/generators/forms/GenRunOptions.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/generators/GenRunEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {
struct TFlagBox {
  const char* name;
  TGenFlag flag;
};
constexpr TFlagBox kFlagBoxes[] = {
    {"AGC", TGenFlag::AGC}, {"AVR", TGenFlag::AVR}, {"fEnforceMWLimits", TGenFlag::EnforceMWLimits}};
}  // namespace

TGenRunOptions::TGenRunOptions(QWidget* owner) : TGenDisplayOptions(owner) {
  setObjectName("GenRunOptions");
  ShowReservesOnly();
  setWindowTitle(QString::fromStdU16String(GetMsgText("GenROpt", "KYS_Cap_GeneratorInfo")));
  auto* row = new QHBoxLayout;
  resetAll_ = new QPushButton("Reset All Generator MW Limits", this);
  resetAll_->setObjectName("btnResetAllGenMWLimits");
  connect(resetAll_, &QPushButton::clicked, this, &TGenRunOptions::ResetAllClick);
  row->addWidget(resetAll_);
  row->addStretch();
  if (auto* top = qobject_cast<QVBoxLayout*>(layout())) top->insertLayout(top->count() - 1, row);
  for (const TFlagBox& f : kFlagBoxes)
    if (auto* box = findChild<QCheckBox*>(f.name)) box->installEventFilter(this);
  auto* picture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(picture, &QShortcut::activated, this, [this] { SavePicture(); });
}

TGenRunOptions::~TGenRunOptions() = default;

TGenSaveResult TGenRunOptions::SaveEntries(TGenEntries& entries) {
  return SaveGenRunEntries(*Case(), ShownKey(), entries, Loaded(), Port(), send_);
}

void TGenRunOptions::AfterLoad() {
  // Run mode never re-keys a generator.
  for (const char* name : {"Number", "tGenID"})
    if (QLineEdit* edit = Edit(name)) edit->setReadOnly(true);
  resetAll_->setEnabled(Case() && DialogWritesCase(*Case()) && AnyGenUsesTempMWLimits(*Case()));
}

void TGenRunOptions::ResetAllClick() {
  if (!Case() || !DialogWritesCase(*Case())) return;
  if (!Port().Confirm(GetMsgText("GenROpt", "KYS_Msg_ResetGenLimits"))) return;
  ResetAllGenMWLimits(*Case());
  LoadFromGen(FindGenOfKey(*Case(), ShownKey()), *Case());
}

bool TGenRunOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && Case() && DialogWritesCase(*Case())) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->modifiers() & Qt::ShiftModifier)
      for (const TFlagBox& f : kFlagBoxes)
        if (watched->objectName() == f.name) {
          const auto* box = static_cast<QCheckBox*>(watched);
          // The value the box is about to take goes to every generator.
          SetFlagOfAllGens(*Case(), f.flag, !box->isChecked());
        }
  }
  return TGenDisplayOptions::eventFilter(watched, event);
}

bool TGenRunOptions::SavePicture() {
  std::string file = choosePicture_
                         ? choosePicture_()
                         : QFileDialog::getSaveFileName(this, "Save Picture", QString(), "PNG images (*.png)").toStdString();
  if (file.empty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!grab().save(&buffer, "PNG")) return false;
  std::string error;
  if (!WriteFileSafely(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error)) {
    Port().ShowMessage(UTF8ToWide(error));
    return false;
  }
  return true;
}

}  // namespace ky
