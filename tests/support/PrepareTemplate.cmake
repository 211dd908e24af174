# Makes a fresh template database in DIR with the admin tool ADMIN.
file(REMOVE "${DIR}/Livrana.gdb")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${ADMIN}" create-database "${DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "livrana-admin create-database failed (${result})")
endif()
