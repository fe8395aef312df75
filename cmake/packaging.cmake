# What the installed and packaged files need beyond the build: manual pages gzipped (as Debian
# installs them), programs without the compiler's .comment notes, the Debian changelog, and
# the two Debian packages (`cpack -G DEB` in the build folder).

# Installs docs/PAGE.1 gzipped (reproducibly: no name, no time) with COMPONENT.
function(kvl_install_manual page component)
  set(gzipped ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh
                             ${PROJECT_SOURCE_DIR}/docs/${page}.1 ${gzipped}
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1 VERBATIM)
  add_custom_target(${page}_manual ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# Installs the program TARGET with COMPONENT, and the package's documentation files beside it:
# the licence as its copyright file and the changelog (both only in the package).
function(kvl_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${target})
  find_program(KVL_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
  if(KVL_OBJCOPY)
    # The compiler's version notes serve no one who runs the program.
    install(CODE "execute_process(COMMAND ${KVL_OBJCOPY} --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")"
            COMPONENT ${target})
  endif()
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${target})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc} RENAME copyright
          COMPONENT ${target} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc} COMPONENT ${target}
          EXCLUDE_FROM_ALL)
endfunction()

set(KVL_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KVL_CHANGELOG}
                   COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh
                           ${PROJECT_SOURCE_DIR}/debian/changelog ${KVL_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog VERBATIM)
add_custom_target(kvl_changelog ALL DEPENDS ${KVL_CHANGELOG})
