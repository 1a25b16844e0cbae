# cmake -DREPORTS=<dir> -DACTION=clear|check -P reports.cmake
# The sanitizers write their reports under REPORTS (scripts/sanitize points
# their log_path there): "clear" empties it before the tests, "check" shows
# every report the tests left and fails when there is one. A program whose
# report comes at its exit (a leak) or from a child process fails this way
# even when its own test did not notice.
if(ACTION STREQUAL "clear")
  file(REMOVE_RECURSE "${REPORTS}")
  file(MAKE_DIRECTORY "${REPORTS}")
  return()
endif()
file(GLOB reports "${REPORTS}/*")
if(reports)
  foreach(report ${reports})
    file(READ "${report}" text)
    message("${report}:\n${text}")
  endforeach()
  list(LENGTH reports count)
  message(FATAL_ERROR "${count} sanitizer report(s)")
endif()
