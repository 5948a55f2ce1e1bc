// What the model is told of the four tools, and the shape of a tool's result.
#include "ask/SoundTools.h"

namespace formant::ask {
namespace {

using dorv::JsonValue;

JsonValue emptyInputSchema() {
  JsonValue schema = JsonValue::makeObject();
  schema.set("type", "object");
  schema.set("properties", JsonValue::makeObject());
  return schema;
}

JsonValue stringProperty(const char* type, const char* description) {
  JsonValue property = JsonValue::makeObject();
  property.set("type", type);
  property.set("description", description);
  return property;
}

JsonValue setSoundInputSchema() {
  JsonValue properties = JsonValue::makeObject();
  properties.set("name", stringProperty("string",
                                        "The preset's name, as plimb's preset menu will show it: "
                                        "a few words for the sound."));
  JsonValue settings = stringProperty(
      "object",
      "Control name to value, as plimb_controls lists them: {\"Cutoff\": \"900 Hz\", \"Vowel\": "
      "\"O\", \"Cutoff LFO\": \"30%\"}. Every control left out stays as it is in start_from.");
  JsonValue valueTypes = JsonValue::makeArray();
  valueTypes.push("string");
  valueTypes.push("number");
  valueTypes.push("boolean");
  JsonValue additional = JsonValue::makeObject();
  additional.set("type", std::move(valueTypes));
  settings.set("additionalProperties", std::move(additional));
  properties.set("settings", std::move(settings));
  properties.set("start_from",
                 stringProperty("string",
                                "What to start from: \"current\" for the sound in the open "
                                "window, or a factory or user preset's name. Init, every control "
                                "at its default, when left out."));
  properties.set("replace",
                 stringProperty("boolean",
                                "True to save over the user's preset of this name. Only for one "
                                "this conversation saved, and the user hasn't saved over since; "
                                "otherwise a taken name gets a number."));
  JsonValue required = JsonValue::makeArray();
  required.push("name");
  required.push("settings");

  JsonValue schema = JsonValue::makeObject();
  schema.set("type", "object");
  schema.set("properties", std::move(properties));
  schema.set("required", std::move(required));
  return schema;
}

JsonValue toolDescriptor(const char* name, const char* title, const char* description,
                         JsonValue inputSchema, bool readOnly) {
  JsonValue annotations = JsonValue::makeObject();
  annotations.set("readOnlyHint", JsonValue::makeBool(readOnly));
  annotations.set("destructiveHint", JsonValue::makeBool(false));
  annotations.set("openWorldHint", JsonValue::makeBool(false));
  JsonValue tool = JsonValue::makeObject();
  tool.set("name", name);
  tool.set("title", title);
  tool.set("description", description);
  tool.set("inputSchema", std::move(inputSchema));
  tool.set("annotations", std::move(annotations));
  return tool;
}

}  // namespace

JsonValue toolDescriptors() {
  JsonValue tools = JsonValue::makeArray();
  tools.push(toolDescriptor(
      "plimb_controls", "plimb's controls",
      "Every control a plimb sound sets, section by section: its range, its default, what it "
      "does, and how to write its values. Read it before choosing settings.",
      emptyInputSchema(), true));
  tools.push(toolDescriptor(
      "plimb_presets", "plimb's presets",
      "The factory presets, each with what it sounds like and how it's set, and the user's own "
      "presets: examples to start from or learn from.",
      emptyInputSchema(), true));
  tools.push(toolDescriptor(
      "plimb_current_sound", "The sound in plimb",
      "The sound in the plimb window open in the user's DAW: the preset it came from, whether "
      "it's been edited, and how it's set.",
      emptyInputSchema(), true));
  tools.push(toolDescriptor(
      "plimb_set_sound", "Set plimb's sound",
      "Saves a sound as a preset in the user's plimb presets folder and loads it into the plimb "
      "window open in their DAW, as one step they can undo there. Starts from start_from and "
      "changes the settings given. Answers with the sound as it was set, so a value read "
      "otherwise than meant shows.",
      setSoundInputSchema(), false));
  return tools;
}

JsonValue toolResult(const std::string& text, bool isError) {
  JsonValue block = JsonValue::makeObject();
  block.set("type", "text");
  block.set("text", text);
  JsonValue content = JsonValue::makeArray();
  content.push(std::move(block));
  JsonValue result = JsonValue::makeObject();
  result.set("content", std::move(content));
  result.set("isError", JsonValue::makeBool(isError));
  return result;
}

}  // namespace formant::ask
