# cmake -P script: writes OUTPUT, a C++ file holding each of FILES (a list of paths under DIR) as
# a string with CR LF line ends, in list order, for dorv::shaderSources(). FILES is comma-separated.
string(REPLACE "," ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${DIR}/${name}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1," bytes "${hex}")
  # Line ends become CR LF whatever the checkout wrote (every byte is "hh," here, so the
  # patterns only match whole bytes).
  string(REPLACE "0d,0a," "0a," bytes "${bytes}")
  string(REPLACE "0a," "0d,0a," bytes "${bytes}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])," "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND body "constexpr char kText${index}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${name}\", std::string_view(kText${index}, sizeof kText${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from dorv/gpu/shaders by EmbedShaders.cmake.\n#include \"dorv/gpu/ShaderSources.h\"\n\n#include <array>\n\nnamespace dorv {\n\nnamespace {\n${body}\nconstexpr std::array<ShaderSource, ${index}> kSources{{\n${table}}};\n\n}  // namespace\n\nstd::span<const ShaderSource> shaderSources() { return kSources; }\n\n}  // namespace dorv\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
