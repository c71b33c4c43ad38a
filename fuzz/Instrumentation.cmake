# The fuzz build (clang): everything the fuzzer runs is compiled with its instrumentation, so
# that coverage guides it through the map reader and the checker and AddressSanitizer watches
# their memory. Given VORTANEL_TINYXML_SOURCE (Debian's source package of TinyXML, unpacked
# with its patches by scripts/fuzz.sh), TinyXML is compiled in the same way and stands for the
# packaged library, so that coverage reaches inside the parser; otherwise the packaged library
# is linked, and the parser is a black box to the fuzzer.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
add_link_options(-fsanitize=address,undefined)

if(VORTANEL_TINYXML_SOURCE)
  set(source ${VORTANEL_TINYXML_SOURCE})
  if(NOT EXISTS ${source}/tinyxml.cpp)
    message(FATAL_ERROR "VORTANEL_TINYXML_SOURCE: no tinyxml.cpp in ${source}")
  endif()
  # The files and the definition that Debian builds its library from.
  add_library(tinyxml_instrumented STATIC
    ${source}/tinyxml.cpp
    ${source}/tinyxmlerror.cpp
    ${source}/tinyxmlparser.cpp
  )
  target_compile_definitions(tinyxml_instrumented PUBLIC TIXML_USE_STL)
  target_include_directories(tinyxml_instrumented SYSTEM PUBLIC ${source})
  target_compile_options(tinyxml_instrumented PRIVATE -w) # not our code: no warnings of ours
  # The map library links TinyXML under pkg-config's name.
  add_library(PkgConfig::TINYXML ALIAS tinyxml_instrumented)
else()
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
endif()
