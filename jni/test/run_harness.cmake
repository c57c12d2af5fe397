# Compiles the harness with one app's NativeCode and runs it against the built libraries.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${JAVAC} -encoding UTF-8 -d ${OUT} ${SRC}/Harness.java ${SRC}/HostActivity.java
                        ${SRC}/Probe.java ${SRC}/${APP}/NativeCode.java
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed")
endif()
set(launcher "")
if(PRELOAD)
  set(launcher ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD}
               ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1)
endif()
execute_process(COMMAND ${launcher} ${JAVA} -Xcheck:jni -Dfile.encoding=UTF-8 -cp ${OUT} Harness ${LIB} ${PROBE} ${APP}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "harness failed")
endif()
