# Compiles the harness with one app's NativeCode and runs it against the built libraries.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${JAVAC} -encoding UTF-8 -d ${OUT} ${SRC}/Harness.java ${SRC}/HostActivity.java
                        ${SRC}/Probe.java ${SRC}/${APP}/NativeCode.java
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed")
endif()
execute_process(COMMAND ${JAVA} -Xcheck:jni -Dfile.encoding=UTF-8 -cp ${OUT} Harness ${LIB} ${PROBE} ${APP}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "harness failed")
endif()
