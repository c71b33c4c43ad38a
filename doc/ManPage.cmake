# cmake -DSCDOC=scdoc -DSOURCE=page.scd -DTARGET=page -P ManPage.cmake
# scdoc's roff turns hyphenation off and aligns left, but the .TH that follows turns both back
# on, and groff's English hyphenation cuts French words wrongly: both are set again after it.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_VARIABLE page
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc: ${SOURCE}: ${errors}")
endif()
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n.ad l\n" page "${page}")
if(NOT page MATCHES "\n\\.TH [^\n]*\n\\.nh\n")
  message(FATAL_ERROR "${SOURCE}: no .TH line in scdoc's output")
endif()
file(WRITE ${TARGET} "${page}")
