# Turns a text file into a C++ source defining one string constant.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DNAME=<identifier> -P embed_text.cmake
file(READ "${INPUT}" content)
set(delimiter "embedded")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; edit that file instead.\n"
    "#include <string_view>\n"
    "namespace ${NAMESPACE} {\n"
    "extern const std::string_view ${NAME};\n"
    "const std::string_view ${NAME} = R\"${delimiter}(${content})${delimiter}\";\n"
    "}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
