# Makes the one self-contained page: the HTML with its style and its
# script (the page's modules, joined) inline, the worker's source (the
# compiled program's loader, its two WebAssembly modules in hexadecimal and
# the worker's modules, joined) in a script element the browser does not
# run, and a Content-Security-Policy that allows the page's own script and
# style by the hashes of what was built and nothing from outside. Both
# builds of the program share one loader, which the check below makes sure of.
# Run with -DTEMPLATE= -DSCRIPT= -DWORKER= -DLOADER= -DWASM= -DSCALAR_LOADER=
# -DSCALAR_WASM= -DVERSION= -DOUTPUT=
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
file(READ ${WORKER} worker)
file(READ ${LOADER} loader)
file(READ ${WASM} wasm HEX)
file(READ ${SCALAR_LOADER} scalar_loader)
file(READ ${SCALAR_WASM} scalar_wasm HEX)
string(REPLACE "cfacts_scalar" "cfacts" scalar_loader "${scalar_loader}")
if(NOT scalar_loader STREQUAL loader)
  message(FATAL_ERROR "the two builds of the program have different loaders")
endif()
string(CONCAT worker_source "${loader}\nconst cfacts_wasm_hex = '${wasm}';\n"
                            "const cfacts_scalar_wasm_hex = '${scalar_wasm}';\n${worker}")
# Inside a script element, "</script" ends it early, and "<!--" followed by
# "<script" keeps a later "</script>" from ending it: neither may appear.
foreach(inline script worker_source)
  string(TOLOWER "${${inline}}" lower)
  foreach(marker "</script" "<script" "<!--")
    string(FIND "${lower}" "${marker}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "the ${inline} to put inline holds \"${marker}\", which would change where its element ends")
    endif()
  endforeach()
endforeach()

# A CSP source of the form 'sha256-<base64 of the digest>'.
function(csp_hash text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(base64 "")
  foreach(at RANGE 0 63 6)
    string(SUBSTRING "${hex}000000" ${at} 6 group)
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 digit)
      string(APPEND base64 "${digit}")
    endforeach()
  endforeach()
  # 32 bytes are 43 digits and one '=' of padding.
  string(SUBSTRING "${base64}" 0 43 base64)
  set(${out} "'sha256-${base64}='" PARENT_SCOPE)
endfunction()

# The text between the first open and close tags after the marker.
function(element_text marker open close out)
  string(FIND "${page}" "${marker}" at)
  string(SUBSTRING "${page}" ${at} -1 rest)
  string(FIND "${rest}" "${open}" begin)
  string(LENGTH "${open}" open_length)
  math(EXPR begin "${begin} + ${open_length}")
  string(SUBSTRING "${rest}" ${begin} -1 rest)
  string(FIND "${rest}" "${close}" end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "@CFACTS_VERSION@" "${VERSION}" page "${page}")
element_text("<head>" "<style>" "</style>" style)
csp_hash("${style}" style_hash)
csp_hash("${script}" script_hash)
string(REPLACE "@CFACTS_STYLE_HASH@" "${style_hash}" page "${page}")
string(REPLACE "@CFACTS_SCRIPT_HASH@" "${script_hash}" page "${page}")
string(REPLACE "@CFACTS_WORKER@" "${worker_source}" page "${page}")
string(REPLACE "@CFACTS_SCRIPT@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
