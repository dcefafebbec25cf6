#pragma once

#include <QVariantMap>

#include <QList>
#include <QMap>
#include <QString>

// One command of the main window: its action name, caption, category, shortcut and picture.
struct TMainAcao
{
    QString Nome;
    QString Caption;
    QString Categoria;   // "Arquivo", "Movimento", "Dados", "Relatorio", "Ferramenta", "Ajuda" or empty
    QString Atalho;
    QString Imagem;
};

// What the main window shows again once a command's window has closed.
enum class TMainReleitura {
    Nenhuma,
    Sempre,                // the page of the selected entry
    AoConfirmar,           // the same, when the window closed with OK
    MovimentoAoConfirmar,  // on OK the tree takes the focus; a movement entry's page is read again
};

// A command that opens a window of another part of the program by its class name, with the
// properties the window reads.
struct TMainJanela
{
    QString Acao;
    QString Classe;
    QVariantMap Propriedades;
    TMainReleitura Releitura = TMainReleitura::Sempre;
    // Refused with the notice while the competence is declared without movement.
    bool ExigeMovimento = false;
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

    // aberto = a database is open, selecionado = a working pair is chosen, conectado = the
    // default connection is connected.
    static QMap<QString, bool> Habilitar(bool aberto, bool selecionado, bool conectado);

    // The commands that open their window by class name; the other commands have handlers of
    // the main window's own.
    static const QList<TMainJanela>& Janelas();
    static const TMainJanela* Janela(const QString& acao);
};
