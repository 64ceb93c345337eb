# Run by CPack after installing into its staging tree and before packing.
# A Debian package states its licence in /usr/share/doc/PACKAGE/copyright,
# in Debian's machine-readable format, and refers to the GPL's text that
# every Debian system holds; the archives ship the LICENSE itself.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(REMOVE "${usr}/share/doc/quillmap/LICENSE")
  file(COPY "${CPACK_QUILLMAP_COPYRIGHT}" DESTINATION "${usr}/share/doc/quillmap" FILE_PERMISSIONS ${readable})
  # The program is linked statically on purpose (a run of a small PWAD
  # takes a few milliseconds, and the dynamic loader would be half of
  # them); the package says so to lintian, which otherwise takes a static
  # binary for a mistake.
  if(CPACK_QUILLMAP_LINKING STREQUAL "static")
    file(WRITE "${usr}/share/lintian/overrides/quillmap"
         "# Linked statically for its start-up time.\nquillmap: statically-linked-binary [usr/bin/quillmap]\n")
    file(CHMOD "${usr}/share/lintian/overrides/quillmap" PERMISSIONS ${readable})
  endif()
endif()
