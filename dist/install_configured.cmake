# Run at install time: writes and installs the files that name installed
# paths (the desktop entry, the server's unit and its options file) for the
# prefix being installed to, whether `cmake --install --prefix P` or the
# package's /usr. The caller sets the PLM_* folders below first.

set(prefix "${CMAKE_INSTALL_PREFIX}")
# Settings live under /etc for a system install, else beside the prefix.
if(IS_ABSOLUTE "${PLM_SYSCONFDIR}")
    set(sysconf "${PLM_SYSCONFDIR}")
elseif(prefix STREQUAL "/usr")
    set(sysconf "/${PLM_SYSCONFDIR}")
else()
    set(sysconf "${prefix}/${PLM_SYSCONFDIR}")
endif()

set(PLM_GAME_PATH "${prefix}/${PLM_INSTALL_GAMESDIR}/pelmira")
set(PLM_SERVER_PATH "${prefix}/${PLM_INSTALL_GAMESDIR}/pelmira-server")
set(PLM_SERVER_ENV_FILE "${sysconf}/default/pelmira-server")
set(PLM_EXAMPLE_CONFIG "${prefix}/${PLM_DOCDIR}/examples/netlib.cfg")

# One staging folder per destination, so two installs at once never share one.
string(MD5 destination_key "$ENV{DESTDIR}|${prefix}")
set(staging "${PLM_STAGING_DIR}/${destination_key}")
configure_file("${PLM_TEMPLATE_DIR}/pelmira.desktop.in" "${staging}/pelmira.desktop" @ONLY)
configure_file("${PLM_TEMPLATE_DIR}/pelmira-server.service.in" "${staging}/pelmira-server.service" @ONLY)
configure_file("${PLM_TEMPLATE_DIR}/pelmira-server.default.in" "${staging}/pelmira-server" @ONLY)

# file(INSTALL) puts DESTDIR in front and records each file in the manifest.
file(INSTALL DESTINATION "${prefix}/${PLM_APPLICATIONS_DIR}" TYPE FILE FILES "${staging}/pelmira.desktop")
file(INSTALL DESTINATION "${prefix}/${PLM_INSTALL_UNITDIR}" TYPE FILE FILES "${staging}/pelmira-server.service")
file(INSTALL DESTINATION "${sysconf}/default" TYPE FILE FILES "${staging}/pelmira-server")
