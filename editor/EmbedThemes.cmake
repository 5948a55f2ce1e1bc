# cmake -P script: writes OUTPUT, a C++ file holding the theme texts DIR/<name in lower case>.yaml
# for each of NAMES (comma-separated, the first is the base theme) as byte strings, with the
# table editor::builtinThemes and editor::baseThemeText().
string(REPLACE "," ";" NAMES "${NAMES}")
set(body "")
set(table "")
set(first TRUE)
foreach(name IN LISTS NAMES)
  string(TOLOWER "${name}" file)
  set(path "${DIR}/${file}.yaml")
  file(READ "${path}" hex HEX)
  file(SIZE "${path}" size)
  # Lines of 32 bytes, each byte as \xhh.
  string(REGEX REPLACE "(................................................................)" "\\1\"\n\"" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
  string(APPEND body "constexpr char kEmbeddedThemeText${name}[] =\n\"${hex}\";\n")
  if(first)
    # The base theme is no overlay: it is the text every theme is read over.
    set(base "std::string_view baseThemeText() { return {kEmbeddedThemeText${name}, ${size}}; }\n")
    string(APPEND table "    {\"${name}\", nullptr, 0},\n")
    set(first FALSE)
  else()
    string(APPEND table "    {\"${name}\", kEmbeddedThemeText${name}, ${size}},\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from editor/themes by EmbedThemes.cmake.\n#include \"editor/theme/BuiltinThemes.h\"\n\nnamespace editor {\n\nnamespace {\n${body}}  // namespace\n\nconst std::array<BuiltinTheme, kBuiltinThemeCount> builtinThemes{{\n${table}}};\n\n${base}\n}  // namespace editor\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
