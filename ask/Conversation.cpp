#include "ask/Conversation.h"

#include <stdexcept>
#include <string_view>

#include "ask/SoundTools.h"
#include "dorv/json/JsonParse.h"
#include "dorv/json/JsonWrite.h"
#include "engine/NumberText.h"

namespace formant::ask {
namespace {

using dorv::JsonValue;

constexpr int kMaxExchanges = 8;

constexpr const char* kIntroduction =
    "plimb is an audio effect plugin: a filter, three vowel-like formant peaks, a beat-synced "
    "stutter called Repeat, an LFO and an envelope follower. To make a sound the user describes, "
    "read plimb_controls for what each control does and plimb_presets for how the factory presets "
    "are set, choose the settings, then call plimb_set_sound: it saves them as a preset and loads "
    "it into the plimb window open in the user's DAW. For a change to what's playing (\"darker\", "
    "\"a slower wobble\"), start_from \"current\" and set only what changes. Movement comes from "
    "the LFO and the envelope: set the depth of each control that should move (Cutoff LFO, Vowel "
    "Env).";

constexpr const char* kAskBarInstructions =
    "You are answering inside plimb itself: the user typed a line into its ask bar, and sees one "
    "line back. Make the sound with plimb_set_sound, named in a few words for what it is. For a "
    "change to the sound you made earlier in this window, or to what's playing, start_from "
    "\"current\"; give a sound of yours its name again with replace true, so its preset is saved "
    "over, not copied. Then answer in a few plain words that fit on that one line: at most 45 "
    "characters, about eight words. Say what the sound is, not what you did (\"Darker, with a "
    "slow deep wobble.\", not \"I made it darker by...\"): no lists, no markdown, no settings. If "
    "the line asks for no sound, answer it as briefly. The controls and the factory presets "
    "follow, so plimb_controls needn't be called.";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool isArray(const JsonValue* value) { return value && value->kind == JsonValue::kArray; }

JsonValue message(const char* role, JsonValue content) {
  JsonValue m = JsonValue::makeObject();
  m.set("role", role);
  m.set("content", std::move(content));
  return m;
}

}  // namespace

bool usesServerFallback(const std::string& model) {
  return startsWith(model, "claude-opus-5") || startsWith(model, "claude-fable-5") ||
         startsWith(model, "claude-sonnet-5-5");
}

JsonValue messagesApiTools() {
  JsonValue tools = JsonValue::makeArray();
  for (const JsonValue& descriptor : toolDescriptors().items) {
    JsonValue tool = JsonValue::makeObject();
    tool.set("name", descriptor.getString("name", ""));
    tool.set("description", descriptor.getString("description", ""));
    const JsonValue* schema = descriptor.find("inputSchema");
    tool.set("input_schema", schema ? JsonValue(*schema) : JsonValue::makeObject());
    tools.push(std::move(tool));
  }
  return tools;
}

Request makeMessagesRequest(const std::string& key, const std::string& model,
                            const std::string& system, const JsonValue& messages) {
  const bool fallback = usesServerFallback(model);
  Request request;
  request.url = kMessagesUrl;
  request.headers = {{"content-type", "application/json"},
                     {"x-api-key", key},
                     {"anthropic-version", "2026-10-21"}};
  if (fallback) request.headers.emplace_back("anthropic-beta", "server-side-fallback-2026-07-01");

  JsonValue cacheControl = JsonValue::makeObject();
  cacheControl.set("type", "ephemeral");
  JsonValue systemBlock = JsonValue::makeObject();
  systemBlock.set("type", "text");
  systemBlock.set("text", system);
  systemBlock.set("cache_control", std::move(cacheControl));
  JsonValue systemArray = JsonValue::makeArray();
  systemArray.push(std::move(systemBlock));

  JsonValue body = JsonValue::makeObject();
  body.set("model", model);
  body.set("max_tokens", JsonValue::makeNumber(16000));
  body.set("system", std::move(systemArray));
  body.set("tools", messagesApiTools());
  if (fallback) body.set("fallbacks", "default");
  body.set("messages", JsonValue(messages));
  request.body = dorv::writeJson(body, 0);
  return request;
}

std::string systemPrompt(SoundTools&) {
  return std::string(kIntroduction) + "\n\n" + kAskBarInstructions + "\n\n" +
         SoundTools::controlsText() + "\n" + factoryPresetsText();
}

std::string describeApiError(const Response& response) {
  std::string detail;
  if (const auto body = dorv::parseJson(response.body)) {
    if (const JsonValue* error = body->find("error")) detail = error->getString("message", "");
  }
  switch (response.status) {
    case 0: return "Anthropic couldn't be reached";
    case 401: return "Anthropic didn't take the API key";
    case 403: return "The API key isn't allowed this";
    case 404: return detail.empty() ? "Anthropic has no such model" : detail;
    case 429: return "Too many requests for now: try again in a moment";
    case 529: return "Anthropic is busy: try again in a moment";
    default: break;
  }
  if (response.status >= 500) return "Anthropic had a problem: try again in a moment";
  return detail.empty() ? "Anthropic answered " + std::to_string(response.status) : detail;
}

std::string contentText(const JsonValue& content) {
  std::string text;
  for (const JsonValue& block : content.items) {
    if (block.getString("type", "") == "text") text += block.getString("text", "");
  }
  return text;
}

JsonValue toolResultBlock(const std::string& id, const JsonValue& result) {
  JsonValue block = JsonValue::makeObject();
  block.set("type", "tool_result");
  block.set("tool_use_id", id);
  const JsonValue* content = result.find("content");
  block.set("content", content ? contentText(*content) : std::string());
  if (result.getBool("isError", false)) block.set("is_error", JsonValue::makeBool(true));
  return block;
}

ConversationResult runConversation(const std::string& key, const std::string& model,
                                   const std::string& line, SoundTools& tools,
                                   const plugin::AskHooks::Post& post,
                                   const std::atomic<bool>& cancel) {
  const std::string system = systemPrompt(tools);

  std::string first;
  if (const auto current = tools.call("plimb_current_sound", JsonValue::makeObject())) {
    const JsonValue* content = current->find("content");
    if (!current->getBool("isError", false) && content) {
      first = "What's in the window now:\n" + contentText(*content) + "\n";
    }
  }
  first += "The user's line: " + line;
  JsonValue messages = JsonValue::makeArray();
  messages.push(message("user", JsonValue(std::move(first))));

  for (int exchanges = 0;;) {
    if (cancel.load()) return {false, {}};
    if (!post) throw std::runtime_error("no post hook");
    const Response response = post(makeMessagesRequest(key, model, system, messages), cancel);
    if (cancel.load()) return {false, {}};
    if (response.status != 200) return {false, describeApiError(response)};

    const auto answer = dorv::parseJson(response.body);
    const JsonValue* content = answer ? answer->find("content") : nullptr;
    if (!isArray(content)) return {false, "Anthropic's answer couldn't be read"};
    const std::string stop = answer->getString("stop_reason", "");
    if (stop == "refusal") return {false, "Claude declined that one"};

    if (stop == "tool_use") {
      messages.push(message("assistant", JsonValue(*content)));
      JsonValue results = JsonValue::makeArray();
      for (const JsonValue& block : content->items) {
        if (block.getString("type", "") != "tool_use") continue;
        const std::string name = block.getString("name", "");
        const JsonValue* given = block.find("input");
        const JsonValue input = given ? *given : JsonValue::makeObject();
        std::optional<JsonValue> result = tools.call(name, input);
        if (!result) result = toolResult("There's no tool " + name, true);
        results.push(toolResultBlock(block.getString("id", ""), *result));
      }
      messages.push(message("user", std::move(results)));
      if (++exchanges == kMaxExchanges) return {false, "Claude kept going without finishing"};
      continue;
    }

    const std::string text = formant::trimBlanks(contentText(*content));
    if (stop == "max_tokens") {
      bool toolUse = false;
      for (const JsonValue& block : content->items) {
        toolUse = toolUse || block.getString("type", "") == "tool_use";
      }
      if (text.empty() || toolUse) return {false, "Claude's answer ran too long"};
    }
    return {true, text.empty() ? "Done" : text};
  }
}

}  // namespace formant::ask
