#pragma once

#include <QVariantMap>

#include <QList>
#include <QMap>
#include <QString>

// One command of the main window: its action name, caption, category, shortcut and picture,
// and whether its screen exists in this build (the others stay visible and disabled).
struct TMainAcao
{
    QString Nome;
    QString Caption;
    QString Categoria;   // "Arquivo", "Movimento", "Dados", "Relatorio", "Ferramenta", "Ajuda" or empty
    QString Atalho;
    QString Imagem;
    bool Disponivel = true;
};

// A command that opens a window by its class name, with the properties the window reads.
struct TMainJanela
{
    QString Acao;
    QString Classe;
    QVariantMap Propriedades;
};

// The main window's commands and the rule that enables them in the three states of the window:
// no database, database open without a working pair, and working.
class TMainAcoes
{
public:
    TMainAcoes() = delete;

    // Every action, in the order of the menus.
    static const QList<TMainAcao>& Lista();
    static const TMainAcao* Acao(const QString& nome);

    // Enabled by the rule alone: aberto = a database is open, selecionado = a working pair is
    // chosen, conectado = the default connection is connected.
    static QMap<QString, bool> Habilitar(bool aberto, bool selecionado, bool conectado);
    // The same, with the commands whose screens are missing kept disabled.
    static QMap<QString, bool> HabilitarDisponiveis(bool aberto, bool selecionado, bool conectado);

    // The commands of the monthly road, each opening its window by class name; a command stays
    // disabled while its class is not registered. The page is read again after each of them.
    static const QList<TMainJanela>& Janelas();
};
