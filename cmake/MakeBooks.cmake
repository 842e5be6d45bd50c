# Makes data/devari.mdb with zova-cli init when it is missing; an existing file holds books and stays.
if(NOT EXISTS "${DB}")
  execute_process(COMMAND "${CLI}" init "${DB}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zova-cli init failed")
  endif()
endif()
