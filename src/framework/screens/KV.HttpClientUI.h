#pragma once

#include <QString>

class TKVAPIServerResponseError;
class TKVHttpResponse;

// The error boxes of the application-server calls.
class TKVHttpClientUI
{
public:
    TKVHttpClientUI() = delete;

    // "Erro ao acessar o servidor" with the status, the code and the detail; the button pressed.
    static int MessageBox(const TKVAPIServerResponseError& ResponseError);
    static int MessageBox(const TKVHttpResponse& Response);
    static QString GetMsgTituloErroComunicacao();
    // The texts of the two boxes (public for the tests).
    static QString Texto(const TKVAPIServerResponseError& ResponseError);
    static QString Texto(const TKVHttpResponse& Response);
};
