#pragma once

class BusinessFake;
class QWebSocket;

// Opens `socket` on the fake's messaging host with its demo token, through its proxy and authority, as the service
// does; true once connected.
bool openFakeMessagingSocket(QWebSocket &socket, const BusinessFake &fake);
