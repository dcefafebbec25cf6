#pragma once

#include <QStringList>

// The critique reports behind "Imprimir" of the critique lists (movements by movement and by
// code, beneficiaries of either register, the summary) and of the rejected-line list of an
// import, installed under the names those windows print by. Called once at start-up.
class TRptErroImpressao
{
public:
    TRptErroImpressao() = delete;

    static void Registrar();
    // The names Registrar installs.
    static QStringList Relatorios();
};
