#pragma once

#include <QByteArray>

namespace kvtest {

// A throw-away certificate authority and a server certificate it signed for "localhost" and
// 127.0.0.1, all PEM. Each call makes new keys, so two calls give authorities that do not
// trust each other.
struct TTestPki
{
    QByteArray caPem;
    QByteArray certPem;
    QByteArray keyPem;
};
TTestPki MakeTestPki();

} // namespace kvtest
