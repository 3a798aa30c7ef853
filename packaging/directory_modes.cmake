# Run by CPack between the staging install and the package (see
# CPACK_PRE_BUILD_SCRIPTS in CMakeLists.txt): every directory of the staging
# tree gets mode 0755, whatever the umask left of it when it was made.
file(GLOB_RECURSE morva_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN ITEMS "${CPACK_TEMPORARY_DIRECTORY}" LISTS morva_staged)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                      WORLD_EXECUTE)
  endif()
endforeach()
