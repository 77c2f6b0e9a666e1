# Writes OUTPUT, a C++ file that holds each of FILES (paths under ROOT, separated by ";") as a
# byte array, and FindPageAsset over them. Run as: cmake -DROOT=... -DOUTPUT=... -DFILES=... -P
set(types_html "text/html; charset=utf-8")
set(types_css "text/css; charset=utf-8")
set(types_js "text/javascript; charset=utf-8")
set(types_svg "image/svg+xml")

set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${ROOT}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
  get_filename_component(extension "${name}" LAST_EXT)
  string(SUBSTRING "${extension}" 1 -1 extension)
  set(type "${types_${extension}}")
  if(NOT type)
    message(FATAL_ERROR "page asset ${name}: no media type for .${extension}")
  endif()
  string(APPEND arrays "const char kAsset${index}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${name}\", \"${type}\", std::string_view(kAsset${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from src/design/page by embed_page.cmake; do not edit.\n"
  "#include \"design/page_assets.h\"\n\nnamespace {\n\n${arrays}\n"
  "const PageAsset kAssets[] = {\n${entries}};\n\n}  // namespace\n\n"
  "const PageAsset* FindPageAsset(std::string_view name) {\n"
  "  for (const PageAsset& asset : kAssets) {\n"
  "    if (asset.name == name) return &asset;\n"
  "  }\n"
  "  return nullptr;\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
