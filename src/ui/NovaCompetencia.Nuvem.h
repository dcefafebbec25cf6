#pragma once

#include <QString>

#include "KV.APIServerClient.h"

// What the cloud button of the competence dialog makes of the operator lookup.
struct TNuvemResultado
{
    enum TTipo { Encontrada, Firewall, NaoEncontrada, Erro };
    TTipo Tipo = Erro;
    // Encontrada: the row's new values (numbers padded to their widths).
    QString IdOperadora;
    QString Cnpj;
    QString Nome;
    // Firewall: the page the server's firewall sent.
    TKVAPIServerResponseError JSONErro;
    // NaoEncontrada and Erro: the warning to show.
    QString Titulo;
    QString Texto;
    // What the server or the transfer said, shown on request only.
    QString Detalhes;
};

// The lookup of an operator by its registration number on the application server.
class TNovaCompetenciaNuvem
{
public:
    TNovaCompetenciaNuvem() = delete;

    // Runs the lookup on the calling thread (a job's, for the window); never raises.
    static TNuvemResultado Buscar(TKVAPIServerClient& client, const QString& registroANS);
};
