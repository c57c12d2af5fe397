# Asset pipeline checks: master-data constraints, pacing, and that every asset name resolves.
set(TOLPI_VALIDATE ${CMAKE_SOURCE_DIR}/tools/validate_assets.py)
add_test(NAME assets.master COMMAND /usr/bin/python3 ${TOLPI_VALIDATE} master ${TOLPI_ASSETS_DIR})
add_test(NAME assets.pacing COMMAND /usr/bin/python3 ${TOLPI_VALIDATE} pacing ${TOLPI_ASSETS_DIR})
