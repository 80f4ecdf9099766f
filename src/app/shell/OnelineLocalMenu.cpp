#include "app/shell/OnelineLocalMenu.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/Interaction.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/options/SavedViews.h"

namespace ky {

namespace {

using Cmd = TKyLocalMenuCommand;

TKyLocalMenuItem LocalMenuItem(Cmd command, const char* key) {
  TKyLocalMenuItem item;
  item.Command = command;
  item.Key = key;
  item.Caption = GetPmiText("frmKyForm", key);
  return item;
}

TKyLocalMenuItem LocalMenuSeparator() {
  TKyLocalMenuItem item;
  item.Separator = true;
  return item;
}

}  // namespace

bool OnelineLocalMenuWanted(TKyForm& window, std::uint32_t shift, int px, int py) {
  if (window.IsEditMode() && (shift & KyShiftKey) != 0) return false;
  if (window.IsToolActive()) return false;
  return TOnelineInteraction(window).HitTest(px, py) == nullptr;
}

std::vector<TKyLocalMenuItem> BuildOnelineLocalMenu(TKyForm& window, const TKyLocalMenuFrame& frame) {
  const bool edit = window.IsEditMode();
  std::vector<TKyLocalMenuItem> menu;
  TKyLocalMenuItem thumb = LocalMenuItem(Cmd::ThumbViewOptions, "KYS_PMI_ThumbViewOptions");
  thumb.Visible = window.ThumbnailView().Show;
  menu.push_back(thumb);
  menu.push_back(LocalMenuItem(Cmd::FindObjectOnOneline, "KYS_PMI_FindObjectonOneline"));
  menu.push_back(LocalMenuItem(Cmd::OnelineDisplayOptions, "KYS_PMI_OnelineDisplayOptions"));
  menu.push_back(LocalMenuItem(Cmd::PanZoomControl, "KYS_PMI_PanZoomControl"));
  menu.push_back(LocalMenuSeparator());
  menu.push_back(LocalMenuItem(Cmd::EditScreenLayers, "KYS_PMI_EditScreenLayers"));

  // The layers in the window's order; a layer that may not be switched is shown disabled.
  TKyLocalMenuItem layers = LocalMenuItem(Cmd::None, "KYS_PMI_ShowLayer");
  const auto& items = window.Layers().Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    TKyLocalMenuItem entry;
    entry.Command = Cmd::ShowLayer;
    entry.Caption = UTF8ToWide(items[i]->Name);
    entry.Tag = static_cast<int>(i);
    entry.Checkable = true;
    entry.Checked = items[i]->Shown;
    entry.Enabled = !items[i]->IsDefaultLayer();
    layers.Submenu.push_back(std::move(entry));
  }
  menu.push_back(std::move(layers));
  menu.push_back(LocalMenuItem(Cmd::SaveEditDeleteView, "KYS_PMI_SaveEditDeleteView"));

  TKyLocalMenuItem views = LocalMenuItem(Cmd::None, "KYS_PMI_GotoView");
  TSaveViewList none;
  const TSaveViewList& list = window.SavedViews ? *window.SavedViews : none;
  bool viewsEnabled = true;
  for (const TViewMenuItem& v : list.FillMenu(WideToUTF8(GetPmiText("frmKyForm", "KYS_PMI_FindView")), viewsEnabled)) {
    TKyLocalMenuItem entry;
    entry.Command = v.Separator ? Cmd::None : Cmd::GotoView;
    entry.Separator = v.Separator;
    entry.Caption = UTF8ToWide(v.Caption);
    entry.Tag = v.Tag;
    entry.Enabled = v.Enabled;
    views.Submenu.push_back(std::move(entry));
  }
  views.Enabled = viewsEnabled;
  menu.push_back(std::move(views));
  menu.push_back(LocalMenuSeparator());

  menu.push_back(LocalMenuItem(Cmd::AreaInformationDialog, "KYS_PMI_AreaInformationDialog"));
  menu.push_back(LocalMenuItem(Cmd::Contouring, "KYS_PMI_Contouring"));
  menu.push_back(LocalMenuItem(Cmd::DifferenceFlows, "KYS_PMI_DifferenceFlows"));
  // No window of this program has a dynamic formatting of its own: the item keeps its text
  // and runs nothing.
  TKyLocalMenuItem dynamic = LocalMenuItem(Cmd::None, "KYS_PMI_DynamicFormatting");
  menu.push_back(dynamic);
  menu.push_back(LocalMenuSeparator());

  menu.push_back(LocalMenuItem(Cmd::AllDisplayObjects, "KYS_PMI_AllDisplayObjects"));
  TKyLocalMenuItem selected = LocalMenuItem(Cmd::OnlySelectedDisplayObjects, "KYS_PMI_OnlySelectedDisplayObjects");
  selected.Visible = edit;
  selected.Enabled = window.Selection().Count() > 0;
  menu.push_back(selected);
  menu.push_back(LocalMenuItem(Cmd::LoadDisplayAuxiliaryFile, "KYS_PMI_LoadDisplayAuxiliaryFile"));
  menu.push_back(LocalMenuSeparator());

  menu.push_back(LocalMenuItem(Cmd::PrintOneline, "KYS_PMI_PrintOneline"));
  menu.push_back(LocalMenuItem(Cmd::CopyImageToClipboard, "KYS_PMI_CopyImagetoClipboard"));
  menu.push_back(LocalMenuItem(Cmd::ExportImageToFile, "KYS_PMI_ExportImagetoFile"));
  TKyLocalMenuItem fullScreen = LocalMenuItem(Cmd::ToggleFullScreen, "KYS_PMI_ToggleFullScreen");
  TKyLocalMenuItem borderless = LocalMenuItem(Cmd::Borderless, "KYS_PMI_Borderless");
  borderless.Checkable = true;
  TKyLocalMenuItem embed = LocalMenuItem(Cmd::EmbedADisplay, "KYS_PMI_EmbedADisplay");
  if (edit) {
    fullScreen.Visible = borderless.Visible = embed.Visible = false;
  } else if (frame.Embedded) {
    borderless.Checked = frame.Borderless;
    fullScreen.Visible = false;
  } else {
    borderless.Visible = false;
  }
  menu.push_back(fullScreen);
  menu.push_back(borderless);
  menu.push_back(LocalMenuSeparator());
  TKyLocalMenuItem control = LocalMenuItem(Cmd::FormControl, "KYS_PMI_FormControl");
  control.Submenu.push_back(embed);
  menu.push_back(std::move(control));
  return menu;
}

bool ToggleLayerVisibility(TNWin& window, int index) {
  TScreenLayer* layer = window.Layers().Item(index);
  if (!layer) return false;
  if (!layer->IsDefaultLayer()) {
    const bool wasShown = layer->Shown;
    layer->Shown = !layer->Shown;
    if (wasShown) window.Selection().ClearAndRedraw();
  }
  window.RequestRepaint();
  return true;
}

bool RunOnelineLocalMenuCommand(TKyForm& window, TKyLocalMenuCommand command, int tag) {
  switch (command) {
    case Cmd::ShowLayer:
      return tag >= 0 && ToggleLayerVisibility(window, tag);
    case Cmd::GotoView: {
      if (tag < 0 || !window.SavedViews) return false;
      const TSaveViewListElem* view = window.SavedViews->GetItem(tag);
      if (!view) return true;
      ApplyView(*view, *MakeSavedViewWindow(window));
      return true;
    }
    case Cmd::ThumbViewOptions:
      window.ShowDisplayOptions(KyDisplayOptionsThumbnailPage);
      return true;
    case Cmd::OnelineDisplayOptions:
      window.ShowDisplayOptions(KyDisplayOptionsFirstPage);
      return true;
    case Cmd::AreaInformationDialog:
      window.ShowAreaInformationDialog();
      return true;
    case Cmd::Contouring:
      window.ShowContourOptions();
      return true;
    default:
      return false;
  }
}

}  // namespace ky
