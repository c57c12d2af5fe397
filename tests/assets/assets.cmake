# Asset pipeline checks: master-data constraints, pacing, every asset name resolving, and the
# validator itself rejecting broken folders.
set(TOLPI_VALIDATE ${CMAKE_SOURCE_DIR}/tools/validate_assets.py)
add_test(NAME assets.master COMMAND /usr/bin/python3 ${TOLPI_VALIDATE} master ${TOLPI_ASSETS_DIR})
add_test(NAME assets.pacing COMMAND /usr/bin/python3 ${TOLPI_VALIDATE} pacing ${TOLPI_ASSETS_DIR})
add_test(NAME assets.names COMMAND /usr/bin/python3 ${TOLPI_VALIDATE} names ${TOLPI_ASSETS_DIR})
add_test(NAME assets.validator_rejects_broken_folders
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/validator_selftest.py ${TOLPI_ASSETS_DIR})
set_tests_properties(assets.validator_rejects_broken_folders PROPERTIES TIMEOUT 120)
