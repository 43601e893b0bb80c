# Runs at install time (install(CODE)): the polkit action names the program where it is being
# installed, so the build itself carries no install path. Expects POLICY_IN, POLICY_WORK_DIR,
# POLICY_BINDIR and POLICY_DATADIR (relative to the install prefix).
set(SETWELL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${POLICY_BINDIR}/setwell")
# One work file per destination: installs into several prefixes may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(policy "${POLICY_WORK_DIR}/${destination}/org.setwell.install-printers.policy")
configure_file("${POLICY_IN}" "${policy}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${POLICY_DATADIR}/polkit-1/actions"
     TYPE FILE FILES "${policy}")
