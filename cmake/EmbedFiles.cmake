# Writes a C++ source that holds files as byte arrays, run at build time:
#   cmake -DOUTPUT=out.cpp -DFUNCTION=exampleFiles -DFILES="a|b" -P EmbedFiles.cmake
# Each file is named by its file name without its folder.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char file${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(file${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Made by cmake/EmbedFiles.cmake from the files it names; not to be edited.\n"
  "#include \"resources/Embedded.h\"\n\n"
  "namespace tundrix {\n\nnamespace {\n\n${body}\n"
  "const TEmbeddedFile files[] = {\n${table}    {nullptr, {}},\n};\n\n}  // namespace\n\n"
  "std::span<const TEmbeddedFile> ${FUNCTION}() { return {files, ${index}}; }\n\n}  // namespace tundrix\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
