#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>

#include "KV.View.Router.h"
#include "Processos.Telas.h"

#include <functional>

// Stands in for a window another part opens by class name: records the properties it was given
// and closes at once with its answer, so a test sees what the window under test asked for.
class TJanelaRegistrada
{
public:
    TJanelaRegistrada(QString classe, int resposta = QDialog::Rejected, std::function<void()> aoAbrir = {})
        : FClasse(std::move(classe)), FHaviaOutra(TKVClassRegistry::IsRegistered(FClasse))
    {
        TKVClassRegistry::RegisterClass(FClasse, [this, resposta, aoAbrir](QWidget* owner) -> QWidget* {
            return new TDialogo(owner, this, resposta, aoAbrir);
        });
    }
    ~TJanelaRegistrada()
    {
        TKVClassRegistry::UnRegisterClass(FClasse);
        // The real window of this library is registered again for the tests that follow.
        if (FHaviaOutra)
            TProcessosTelas::Registrar();
    }
    TJanelaRegistrada(const TJanelaRegistrada&) = delete;
    TJanelaRegistrada& operator=(const TJanelaRegistrada&) = delete;

    QList<QVariantMap> aberturas;

private:
    class TDialogo : public QDialog
    {
    public:
        TDialogo(QWidget* owner, TJanelaRegistrada* dono, int resposta, std::function<void()> aoAbrir)
            : QDialog(owner), FDono(dono), FResposta(resposta), FAoAbrir(std::move(aoAbrir))
        {
        }
        int exec() override
        {
            QVariantMap p;
            for (const QByteArray& nome : dynamicPropertyNames())
                p.insert(QString::fromUtf8(nome), property(nome.constData()));
            FDono->aberturas << p;
            if (FAoAbrir)
                FAoAbrir();
            return FResposta;
        }

    private:
        TJanelaRegistrada* FDono;
        int FResposta;
        std::function<void()> FAoAbrir;
    };

    QString FClasse;
    bool FHaviaOutra;
};
