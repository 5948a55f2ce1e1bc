// plugin::HostMenuBuilder: the clap_context_menu_builder handed to the host's populate. The
// editor draws its menus itself, so the host's nested menu is flattened into a list of items,
// each with the number of submenus open around it. Items inside a disabled submenu are
// dropped; the submenu's own title stays, marked disabled.
//
// Main thread; a builder serves one populate call.
#pragma once

#include <vector>

#include "plugin/EditorController.h"
#include "plugin/clap/Clap.h"

namespace plugin {

class HostMenuBuilder {
public:
  using Item = editor::EditorController::HostMenuItem;

  HostMenuBuilder();
  HostMenuBuilder(const HostMenuBuilder&) = delete;
  HostMenuBuilder& operator=(const HostMenuBuilder&) = delete;

  const clap_context_menu_builder_t* builder() const { return &builder_; }

  // One host item; false for an unknown kind or an entry, check entry or title without its text.
  bool addItem(clap_context_menu_item_kind_t kind, const void* data);
  static bool supports(clap_context_menu_item_kind_t kind);

  // The items in order, without a separator at the start, after another separator or at the end.
  std::vector<Item> items() const;

private:
  clap_context_menu_builder_t builder_;
  std::vector<Item> items_;
  std::vector<bool> open_;  // per open submenu: it and every submenu around it are enabled
};

}  // namespace plugin
