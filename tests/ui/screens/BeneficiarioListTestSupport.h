#pragma once

#include "KV.View.Router.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>

// A stand-in for the windows the beneficiary page opens by class name: it records the
// properties it was given, runs an action and answers without a modal loop.
class TJanelaRegistrada : public QDialog
{
public:
    using TAcao = std::function<void(QDialog*)>;

    TJanelaRegistrada(QWidget* owner, QList<QVariantMap>* abertas, TAcao acao, int resposta)
        : QDialog(owner), FAbertas(abertas), FAcao(std::move(acao)), FResposta(resposta)
    {
    }

    int exec() override
    {
        QVariantMap props;
        for (const QByteArray& nome : dynamicPropertyNames())
            props.insert(QString::fromUtf8(nome), property(nome.constData()));
        if (FAbertas)
            FAbertas->append(props);
        if (FAcao)
            FAcao(this);
        return FResposta;
    }

private:
    QList<QVariantMap>* FAbertas;
    TAcao FAcao;
    int FResposta;
};

// Registers stand-ins while it lives.
class TRegistroFalso
{
public:
    ~TRegistroFalso()
    {
        for (const QString& c : FClasses)
            TKVClassRegistry::UnRegisterClass(c);
    }

    void Registrar(const QString& classe, TJanelaRegistrada::TAcao acao = {}, int resposta = QDialog::Accepted)
    {
        FClasses << classe;
        TKVClassRegistry::RegisterClass(classe, [this, classe, acao, resposta](QWidget* owner) {
            return new TJanelaRegistrada(owner, &abertas[classe], acao, resposta);
        });
    }

    std::map<QString, QList<QVariantMap>> abertas;   // stable references

private:
    QStringList FClasses;
};
