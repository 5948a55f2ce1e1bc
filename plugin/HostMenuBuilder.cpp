#include "plugin/HostMenuBuilder.h"

namespace plugin {
namespace {

HostMenuBuilder& of(const clap_context_menu_builder_t* builder) {
  return *static_cast<HostMenuBuilder*>(builder->ctx);
}

bool addItemTrampoline(const clap_context_menu_builder_t* builder, clap_context_menu_item_kind_t kind,
                       const void* data) {
  return builder && builder->ctx && of(builder).addItem(kind, data);
}

bool supportsTrampoline(const clap_context_menu_builder_t*, clap_context_menu_item_kind_t kind) {
  return HostMenuBuilder::supports(kind);
}

}  // namespace

HostMenuBuilder::HostMenuBuilder() : builder_{this, &addItemTrampoline, &supportsTrampoline} {}

bool HostMenuBuilder::supports(clap_context_menu_item_kind_t kind) {
  return kind <= CLAP_CONTEXT_MENU_ITEM_TITLE;
}

bool HostMenuBuilder::addItem(clap_context_menu_item_kind_t kind, const void* data) {
  const bool open = open_.empty() || open_.back();
  Item item;
  item.enabled = true;
  item.depth = static_cast<int>(open_.size());
  switch (kind) {
    case CLAP_CONTEXT_MENU_ITEM_ENTRY: {
      const auto* entry = static_cast<const clap_context_menu_entry_t*>(data);
      if (!entry || !entry->label) return false;
      item.label = entry->label;
      item.enabled = entry->is_enabled;
      item.actionId = entry->action_id;
      break;
    }
    case CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY: {
      const auto* entry = static_cast<const clap_context_menu_check_entry_t*>(data);
      if (!entry || !entry->label) return false;
      item.kind = 1;
      item.label = entry->label;
      item.enabled = entry->is_enabled;
      item.checked = entry->is_checked;
      item.actionId = entry->action_id;
      break;
    }
    case CLAP_CONTEXT_MENU_ITEM_SEPARATOR:
      item.kind = 2;
      break;
    case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU: {
      const auto* submenu = static_cast<const clap_context_menu_submenu_t*>(data);
      item.kind = 3;
      if (submenu && submenu->label) item.label = submenu->label;
      if (submenu) item.enabled = submenu->is_enabled;
      // A submenu without a label adds no item but still opens a level.
      open_.push_back(open && item.enabled);
      break;
    }
    case CLAP_CONTEXT_MENU_ITEM_END_SUBMENU:
      if (!open_.empty()) open_.pop_back();
      return true;
    case CLAP_CONTEXT_MENU_ITEM_TITLE: {
      const auto* title = static_cast<const clap_context_menu_item_title_t*>(data);
      if (!title || !title->title) return false;
      item.kind = 3;
      item.label = title->title;
      item.enabled = title->is_enabled;
      break;
    }
    default:
      return false;
  }
  if (open && (item.kind == 2 || !item.label.empty())) items_.push_back(std::move(item));
  return true;
}

std::vector<HostMenuBuilder::Item> HostMenuBuilder::items() const {
  std::vector<Item> out;
  out.reserve(items_.size());
  for (const Item& item : items_) {
    if (item.kind == 2 && (out.empty() || out.back().kind == 2)) continue;
    out.push_back(item);
  }
  while (!out.empty() && out.back().kind == 2) out.pop_back();
  return out;
}

}  // namespace plugin
