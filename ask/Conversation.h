// One typed line as one Messages API conversation: the first message from the window's sound and
// the line, requests posted through the platform's post hook, every tool call run through the
// sound tools and answered, until the model answers, stops in error, or has been posted to 8
// times. Runs on the ask worker thread.
#pragma once

#include <atomic>
#include <string>

#include "ask/AskHooks.h"
#include "ask/AskRequest.h"
#include "dorv/json/JsonValue.h"

namespace formant::ask {

class SoundTools;

// The Messages API endpoint.
inline constexpr const char* kMessagesUrl = "https://api.anthropic.com/v1/messages";

struct ConversationResult {
  bool ok = false;
  std::string text;  // the one-line answer, or the failure text
};

// An empty post hook throws (the worker reports it as "Something went wrong"). A cancel gives
// {false, ""}.
ConversationResult runConversation(const std::string& key, const std::string& model,
                                   const std::string& line, SoundTools& tools,
                                   const plugin::AskHooks::Post& post,
                                   const std::atomic<bool>& cancel);

Request makeMessagesRequest(const std::string& key, const std::string& model,
                            const std::string& system, const dorv::JsonValue& messages);

// Models that take the server-side fallback: names beginning "claude-opus-5", "claude-fable-5"
// or "claude-sonnet-5-5".
bool usesServerFallback(const std::string& model);

std::string systemPrompt(SoundTools& tools);

// The user's text for a failed exchange.
std::string describeApiError(const Response& response);

// The "text" of every text block, joined with nothing between.
std::string contentText(const dorv::JsonValue& content);

// A "tool_result" block answering the tool use id with a tool result.
dorv::JsonValue toolResultBlock(const std::string& id, const dorv::JsonValue& result);

// The tool definitions sent with every request.
dorv::JsonValue messagesApiTools();

}  // namespace formant::ask
