#pragma once

#include "KV.Windows.AlertList.h"
#include "KV.Windows.h"

#include <QDialog>
#include <QStringList>
#include <string>

// Answers the alert window while it lives and records what it showed.
struct TRespostaAlertas
{
    explicit TRespostaAlertas(int resposta = QDialog::Accepted)
    {
        KVWindows::SetAlertListHandler([this, resposta](const TKVAlertListRequest& r) {
            ++vezes;
            alertas = r.alertList->Count();
            erros = r.alertList->HasError();
            return resposta;
        });
    }
    ~TRespostaAlertas() { KVWindows::SetAlertListHandler({}); }
    TRespostaAlertas(const TRespostaAlertas&) = delete;
    TRespostaAlertas& operator=(const TRespostaAlertas&) = delete;
    int vezes = 0;
    int alertas = 0;
    bool erros = false;
};

// Rows as one text, readable in a failure.
inline std::string T(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }
