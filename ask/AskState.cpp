#include "ask/AskState.h"

namespace plugin {

AskState::AskState(Plugin* plugin) : plugin_(plugin) {}

AskState::~AskState() { cancel(); }

AskStatus AskState::status(bool) { return AskStatus{0, {}}; }

bool AskState::setApiKey(const std::string&) { return false; }

void AskState::ask(const std::string&) {}

void AskState::cancel() { cancel_.store(true, std::memory_order_release); }

}  // namespace plugin
