# The hardening a Debian package is built with (fortified functions, stack protector, read-only
# relocations, immediate binding), for every optimised build that is not instrumented: the
# flags dpkg-buildflags gives with hardening=+all where it is installed, the same set otherwise.
# Debug builds (fortification needs optimisation) and sanitizer or fuzz builds go without.
option(KVL_HARDEN "Build with dpkg-buildflags' hardening flags" ON)
set(KVL_HARDENED OFF)  # whether this build has them (the package test checks them then)

if(KVL_HARDEN AND NOT KVL_SANITIZE AND NOT KVL_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(KVL_DPKG_BUILDFLAGS dpkg-buildflags)
  set(kvl_compile_flags -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                        -Werror=format-security)
  set(kvl_link_flags -Wl,-z,relro -Wl,-z,now)
  if(KVL_DPKG_BUILDFLAGS)
    # Only the hardening: the build type chooses optimisation and debugging information.
    set(kvl_environment "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ${kvl_environment}
                              ${KVL_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE kvl_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE kvl_failed)
      if(kvl_failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(kvl_${kind} UNIX_COMMAND "${kvl_${kind}}")
    endforeach()
    set(kvl_compile_flags ${kvl_CPPFLAGS} ${kvl_CXXFLAGS})
    set(kvl_link_flags ${kvl_LDFLAGS})
  endif()
  add_compile_options(${kvl_compile_flags})
  add_link_options(${kvl_link_flags})
  set(KVL_HARDENED ON)
endif()
