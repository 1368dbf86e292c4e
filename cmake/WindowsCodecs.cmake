# Debian's framework leaves out its own copies of zlib, libpng and libjpeg, so
# the Windows build links static ones: zlib from the MinGW package, libpng and
# libjpeg-turbo built from Debian's sources by scripts/windows-common.sh into
# VELMOR_WINDOWS_DEPS, with the expat the unit tests use.
set(VELMOR_WINDOWS_DEPS "" CACHE PATH "Folder holding the static libpng and libjpeg for Windows")
foreach(_library png16 jpeg expat)
    if(NOT EXISTS "${VELMOR_WINDOWS_DEPS}/lib/lib${_library}.a")
        message(FATAL_ERROR "lib${_library}.a not found under VELMOR_WINDOWS_DEPS='${VELMOR_WINDOWS_DEPS}' "
            "(scripts/build-windows.sh builds it)")
    endif()
endforeach()
find_library(VELMOR_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(velmor_image_codecs INTERFACE)
add_library(velmor::image_codecs ALIAS velmor_image_codecs)
target_include_directories(velmor_image_codecs SYSTEM INTERFACE "${VELMOR_WINDOWS_DEPS}/include")
target_link_libraries(velmor_image_codecs INTERFACE
    "${VELMOR_WINDOWS_DEPS}/lib/libpng16.a" "${VELMOR_WINDOWS_DEPS}/lib/libjpeg.a" "${VELMOR_MINGW_ZLIB}")

# The static expat, for the unit tests' find_package(EXPAT).
set(EXPAT_INCLUDE_DIR "${VELMOR_WINDOWS_DEPS}/include" CACHE PATH "expat's headers")
set(EXPAT_LIBRARY "${VELMOR_WINDOWS_DEPS}/lib/libexpat.a" CACHE FILEPATH "expat's static library")
find_package(EXPAT REQUIRED)
set_property(TARGET EXPAT::EXPAT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
