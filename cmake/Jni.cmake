# jni.h, found once for every target: from JNI_INCLUDE_DIR, else from the
# first JDK under /usr/lib/jvm. jni_md.h comes from that JDK for native
# builds and from our own folder for Windows, since the JDK on a build
# machine ships only the one for its own system.
set(JNI_INCLUDE_DIR "" CACHE PATH "Folder holding jni.h")
if(NOT JNI_INCLUDE_DIR)
  file(GLOB _jni_headers /usr/lib/jvm/*/include/jni.h)
  list(SORT _jni_headers)
  if(_jni_headers)
    list(GET _jni_headers 0 _jni_header)
    get_filename_component(JNI_INCLUDE_DIR "${_jni_header}" DIRECTORY)
  endif()
endif()
if(NOT EXISTS "${JNI_INCLUDE_DIR}/jni.h")
  message(FATAL_ERROR "jni.h not found; install a JDK or set JNI_INCLUDE_DIR")
endif()
if(WIN32)
  set(_jni_platform "${CMAKE_CURRENT_LIST_DIR}/../src/vm/jni/windows")
else()
  set(_jni_platform "${JNI_INCLUDE_DIR}/linux")
endif()
get_filename_component(_jni_platform "${_jni_platform}" ABSOLUTE)

add_library(jni_headers INTERFACE)
target_include_directories(jni_headers INTERFACE "${JNI_INCLUDE_DIR}" "${_jni_platform}")
