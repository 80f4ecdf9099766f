#include "app/forms/ThreeDViewHost.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <cmath>
#include <map>
#include <memory>

#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "contour/Contour.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/OnelineBuild.h"
#include "contour/scene/OnelineStacks.h"
#include "contour/scene/SceneMath.h"
#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "oneline/OnelineRecord.h"
#include "contour/scene/forms/CylindersDialog.h"
#include "contour/scene/forms/OGLSceneDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "contour/scene/forms/OGLSceneWidget.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineDisplayOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/options/SavedViews.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kEventsName = "kyThreeDViewEvents";

// A case oneline's scene: the window's contour over the window's area, seen from straight
// above its centre (the window's kept settings, when it has them, place the camera).
class TCaseOnelineScene : public TOGLOneline {
 public:
  TCaseOnelineScene(TSceneDevice* device, std::int64_t backgroundColor) : TOGLOneline(device, backgroundColor) {
    FillDefaultCylinderOptions(CylinderOptions);
  }
  void ApplyOnelineSettings(TKyFormGeneric& window) override {
    const double x0 = window.XMin(), x1 = window.XMax(), y0 = window.GetViewYMin(), y1 = window.YMax();
    SetSceneBounds(static_cast<float>(x1), static_cast<float>(x0), static_cast<float>(y1), static_cast<float>(y0));
    if (auto* form = dynamic_cast<TKyForm*>(&window)) SetContour(form->Contour());
    CameraX = (x0 + x1) / 2;
    CameraY = (y0 + y1) / 2;
    CameraZ = std::max(1.0, std::fabs(y1 - y0) / 2 / std::tan(FieldOfView / 2 * M_PI / 180));
    SetAzimuth(M_PI / 2);
    SetElevation(-M_PI / 2);
    FontType = 2;
    ApplyOnelineFlowSettings(*this, window);
    ApplyKeptThreeDSettings(*this, window);
  }
};

// The control over the view that fills it as the view changes size.
class TViewFiller : public QObject {
 public:
  TViewFiller(QWidget* view, QWidget* scene) : QObject(scene), view_(view), scene_(scene) { view->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::Resize && scene_) scene_->setGeometry(view_->rect());
    return false;
  }

 private:
  QPointer<QWidget> view_;
  QPointer<QWidget> scene_;
};

// Builds the scene's objects from the window with the control's context current. A build
// again over a shown scene (after an edit of the diagram or new contour options) keeps the
// camera where the user left it.
void BuildSceneObjects(TOGLOneline& scene, TOGLSceneWidget& widget, TKyForm& form, bool keepCamera = false) {
  widget.MakeCurrent();
  const double x = scene.CameraX, y = scene.CameraY, z = scene.CameraZ;
  const double azimuth = scene.Azimuth, elevation = scene.GetElevation();
  BuildFromOneline(scene, form, false, false);
  if (keepCamera) {
    scene.CameraX = x;
    scene.CameraY = y;
    scene.SetCameraZ(z);
    scene.SetAzimuth(azimuth);
    scene.SetElevation(elevation);
  }
  widget.update();
}

QString ThreeDOnelinePmi(const char* key) { return QString::fromStdU16String(GetPmiText("Ky3DOneline", key)); }

// A saved view in the scene: a view with a camera of its own places the camera; another moves
// the window's view and the scene is built again over it.
void GoToSavedView(TKyForm& form, TOGLOneline& scene, TOGLSceneWidget& widget, const TSaveViewListElem& view) {
  if (view.Has3DData()) {
    scene.CameraX = view.X;
    scene.CameraY = view.Y;
    scene.SetCameraZ(view.Z);
    scene.SetAzimuth(view.Rotation);
    scene.SetElevation(view.Pitch);
  } else {
    const std::unique_ptr<ISavedViewWindow> window = MakeSavedViewWindow(form);
    ApplyView(view, *window);
    BuildSceneObjects(scene, widget, form);
  }
  scene.Render(-1);
}

// The 3D oneline's own items of the scene's menu: the window's saved views (kept, and gone to
// from a submenu filled as it opens) and the window's contour options, after which the scene
// is built again over the new contour.
void AddThreeDOnelineItems(TKyMainWindow& main, TKyForm& form, TOGLOneline& scene, TOGLSceneWidget& widget) {
  QMenu* menu = widget.PopupMenu();
  menu->addSeparator();
  QAction* save = menu->addAction(ThreeDOnelinePmi("KYS_PMI_SaveEditDeleteView"));
  save->setObjectName(QStringLiteral("SaveViewItem"));
  QObject::connect(save, &QAction::triggered, &widget, [&main] {
    if (QAction* command = main.Command("dxBarBtnSaveView")) command->trigger();
  });
  QMenu* views = menu->addMenu(ThreeDOnelinePmi("KYS_PMI_GotoView"));
  views->menuAction()->setObjectName(QStringLiteral("GotoViewItem"));
  QObject::connect(views, &QMenu::aboutToShow, &widget, [views, &form, &scene, &widget] {
    views->clear();
    const int count = form.SavedViews ? form.SavedViews->Count() : 0;
    for (int i = 0; i < count; ++i) {
      const TSaveViewListElem* view = form.SavedViews->GetItem(i);
      QAction* item = views->addAction(QString::fromStdString(view->Name));
      QObject::connect(item, &QAction::triggered, &widget, [&form, &scene, &widget, i] {
        if (form.SavedViews && i < form.SavedViews->Count())
          GoToSavedView(form, scene, widget, *form.SavedViews->GetItem(i));
      });
    }
    views->setEnabled(count > 0);
  });
  // Display Options: the cylinder stacks of the scene with its scene options on a second tab;
  // the stacks are taken by the 3D objects when they are built, so the scene is built again.
  widget.DisplayOptionsRunner = [&form, &scene, &widget](QWidget* parent, TOGLScene&) {
    {
      TfrmOGL3DCylinders dialog(parent, &scene, &scene.CylinderOptions, &form, nullptr);
      RunModalDialog(dialog);
    }
    BuildSceneObjects(scene, widget, form, true);
    return true;
  };
  QAction* contouring = menu->addAction(ThreeDOnelinePmi("KYS_PMI_Contouring"));
  contouring->setObjectName(QStringLiteral("ContouringItem"));
  QObject::connect(contouring, &QAction::triggered, &widget, [&form, &scene, &widget] {
    form.ShowContourOptions();
    scene.MarkColormapDirty();
    scene.ResetGpuTextureSize();
    BuildSceneObjects(scene, widget, form, true);
    scene.Render(-1);
  });
}

// The 3D objects refer to the window's symbols: after a delete, cut or paste the scene is
// built again, so that none of them is left pointing at a symbol that went away.
class TSceneRebuilder : public IKyOnelineWindowObserver, public IKyOnelineWindowListener {
 public:
  TSceneRebuilder(TKyForm& form, TOGLOneline& scene, TOGLSceneWidget& widget)
      : form_(form), scene_(scene), widget_(&widget) {
    form_.AddObserver(this);
    AddOnelineWindowListener(this);
  }
  ~TSceneRebuilder() override {
    RemoveOnelineWindowListener(this);
    if (formAlive_) form_.RemoveObserver(this);
  }
  void OnelineWindowClosing(TNWin& window) override {
    if (&window != static_cast<TNWin*>(&form_) || !formAlive_) return;
    form_.RemoveObserver(this);
    formAlive_ = false;
    widget_ = nullptr;
  }
  TSceneRebuilder(const TSceneRebuilder&) = delete;
  TSceneRebuilder& operator=(const TSceneRebuilder&) = delete;
  void SelectionChanged(TNWin&, int what) override {
    if (what == 0 && formAlive_ && widget_) BuildSceneObjects(scene_, *widget_, form_, true);
  }

 private:
  TKyForm& form_;
  TOGLOneline& scene_;
  QPointer<TOGLSceneWidget> widget_;
  bool formAlive_ = true;
};

struct TShown {
  std::unique_ptr<TOGLOneline> Scene;
  QPointer<TOGLSceneWidget> Widget;
  std::unique_ptr<TSceneRebuilder> Rebuilder;
};

std::map<const TKyForm*, TShown>& Shown() {
  static std::map<const TKyForm*, TShown> shown;
  return shown;
}

// The 3D views; the other events go to those installed before.
class TThreeDViewEvents : public QObject, public TKyChainedCaseOnelineEvents {
 public:
  explicit TThreeDViewEvents(TKyMainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kEventsName));
    previousStacksNotice_ = SetStacksChangedNotice(&TThreeDViewEvents::TakeStacks);
  }
  ~TThreeDViewEvents() override {
    for (auto& [form, shown] : Shown()) {
      shown.Rebuilder.reset();
      delete shown.Widget.data();
    }
    Shown().clear();
    SetStacksChangedNotice(std::move(previousStacksNotice_));
  }

  // A display file changed the window's stacks: a shown scene takes them.
  static void TakeStacks(TKyFormGeneric& window) {
    auto* form = dynamic_cast<TKyForm*>(&window);
    const auto at = form ? Shown().find(form) : Shown().end();
    const std::string* kept = window.ThreeDView.Options.Raw(16601);
    if (at == Shown().end() || !at->second.Scene || !kept) return;
    TKyMemoryStream stream(std::vector<std::uint8_t>(kept->begin(), kept->end()));
    TKyRecordReader reader(stream, "3D view stacks");
    at->second.Scene->ReadTaggedSetting(reader, window.RecordVersion > 0 ? window.RecordVersion
                                                                       : KyOnelineCurrentVersionCode, 16601);
    if (at->second.Widget) at->second.Widget->update();
  }

  bool Show3DView(TKyForm& form) override {
    TKyCaseOnelineHost* host = CaseOnelineHostOf(window_);
    QMdiSubWindow* frame = host ? host->FrameOf(form) : nullptr;
    QWidget* view = frame ? frame->widget() : nullptr;
    if (!view) return false;
    Hide3DView(form);
    std::unique_ptr<TOGLOneline> scene =
        OnelineSceneMaker() ? OnelineSceneMaker()(form) : std::make_unique<TCaseOnelineScene>(nullptr, -1);
    if (!scene) return false;
    scene->ApplyOnelineSettings(form);
    auto* widget = new TOGLSceneWidget(*scene, view);
    widget->setGeometry(view->rect());
    if (!widget->InitGL()) {
      AddMessageToLog(UTF8ToWide("The 3D view has no rendering context: " + widget->FailureReason().toStdString()),
                      false);
      delete widget;
      return false;
    }
    new TViewFiller(view, widget);
    AddThreeDOnelineItems(window_, form, *scene, *widget);
    BuildSceneObjects(*scene, *widget, form);
    // Flow symbols move while the window animates its flows.
    widget->SetAnimated(form.Display.Animate != 0 && scene->FlowSymbols > 0);
    widget->show();
    widget->raise();
    widget->setFocus();
    auto rebuilder = std::make_unique<TSceneRebuilder>(form, *scene, *widget);
    Shown()[&form] = TShown{std::move(scene), widget, std::move(rebuilder)};
    return true;
  }

  void Hide3DView(TKyForm& form) override {
    const auto at = Shown().find(&form);
    if (at == Shown().end()) return;
    // A control that went with its window's view leaves a stale entry: nothing to keep.
    if (at->second.Scene && at->second.Widget) KeepThreeDSettings(*at->second.Scene, form);
    at->second.Rebuilder.reset();
    delete at->second.Widget.data();
    Shown().erase(at);
  }

 private:
  TKyMainWindow& window_;
  TStacksChangedNotice previousStacksNotice_;
};

}  // namespace

void InstallThreeDViewEvents(TKyMainWindow& window) {
  RegisterSceneOptionsDialog();
  // The display options applied to a shown oneline: its scene takes the flows and background.
  SetKyOnelineOptionsAppliedIn3D([](TKyForm& form) {
    const auto at = Shown().find(&form);
    if (at == Shown().end() || !at->second.Scene || !at->second.Widget) return;
    TOGLOneline& scene = *at->second.Scene;
    ApplyOnelineFlowSettings(scene, form);
    scene.BackgroundColor = ColorToRGBA(form.BackgroundColor < 0 ? 0 : static_cast<TKyColor>(form.BackgroundColor));
    at->second.Widget->SetAnimated(form.Display.Animate != 0 && scene.FlowSymbols > 0);
    at->second.Widget->update();
  });
  if (!window.findChild<QObject*>(QString::fromLatin1(kEventsName), Qt::FindDirectChildrenOnly))
    new TThreeDViewEvents(window);
}

TOGLSceneWidget* ThreeDViewOf(const TKyForm& form) {
  const auto at = Shown().find(&form);
  return at == Shown().end() ? nullptr : at->second.Widget.data();
}

void ContourChangedInThreeDView(const TKyForm& form, bool removed) {
  const auto at = Shown().find(&form);
  if (at == Shown().end() || !at->second.Scene || !at->second.Widget) return;
  TOGLOneline& scene = *at->second.Scene;
  at->second.Widget->MakeCurrent();
  const TContour* contour = form.Contour();
  if (removed)
    scene.RemoveContourTexture();
  else if (contour && contour->Active && scene.ContourStyle == 0 && !scene.UsesGpuPath())
    scene.ReplaceContourTexture();
  scene.Render(-1);
}

}  // namespace ky
