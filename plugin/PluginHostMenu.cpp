// The host's context menu of a parameter, for the editor's own dial menu. Only parameters the
// host sees have a host menu.
#include "engine/ParamTable.h"
#include "plugin/HostMenuBuilder.h"
#include "plugin/HostParams.h"
#include "plugin/Plugin.h"

namespace plugin {
namespace {

// The target of a row the host sees; false for any other row.
bool paramTarget(int row, clap_context_menu_target_t& target) {
  if (row < 0 || row >= static_cast<int>(formant::kParamCount)) return false;
  const std::uint32_t id = formant::kParams[static_cast<std::size_t>(row)].id;
  if (!isHostVisible(id)) return false;
  target = {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id};
  return true;
}

}  // namespace

std::vector<Plugin::HostMenuItem> Plugin::hostMenuItems(int row) {
  clap_context_menu_target_t target;
  const clap_host_context_menu_t* menu = hostExt_.contextMenu;
  if (!paramTarget(row, target) || !menu || !menu->populate) return {};
  HostMenuBuilder builder;
  if (!menu->populate(host_, &target, builder.builder())) return {};
  return builder.items();
}

void Plugin::performHostMenuItem(int row, std::uint32_t actionId) {
  clap_context_menu_target_t target;
  const clap_host_context_menu_t* menu = hostExt_.contextMenu;
  if (paramTarget(row, target) && menu && menu->perform) menu->perform(host_, &target, actionId);
}

bool Plugin::canPopupHostMenu(int row) {
  clap_context_menu_target_t target;
  const clap_host_context_menu_t* menu = hostExt_.contextMenu;
  return paramTarget(row, target) && menu && menu->can_popup && menu->popup && menu->can_popup(host_);
}

bool Plugin::popupHostMenu(int row, int x, int y) {
  clap_context_menu_target_t target;
  if (!canPopupHostMenu(row) || !paramTarget(row, target)) return false;
  return hostExt_.contextMenu->popup(host_, &target, 0, x, y);
}

}  // namespace plugin
