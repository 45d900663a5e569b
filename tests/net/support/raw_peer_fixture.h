// Test support: a fixture whose local host driver uses the fixture's own
// connection settings, with one connection joined to a raw peer.
#pragma once

#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"

class RawPeerTest : public NetTest {
protected:
    ConnSettings settings = DEFAULT_CONN_SETTINGS;
    RawPeer* peer = nullptr;
    NetConn* conn = nullptr;

    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
        driver_lookup(DRIVER_ID_LOCAL_HOST)->conn_settings = &settings;
    }
    void TearDown() override {
        delete peer;
        driver_lookup(DRIVER_ID_LOCAL_HOST)->conn_settings = nullptr;
        NetTest::TearDown();
    }
    // Joins a connection to a fresh raw peer with the settings as they are now.
    void open_connection() {
        delete peer;
        peer = new RawPeer;
        conn = connect_to(*peer);
        ASSERT_NE(conn, nullptr);
    }
};
