#pragma once

#include "KV.Comandos.h"

#include <QList>
#include <QMap>
#include <QString>

// The main window's commands (Quantidade is their number), in the order of the table of
// TMainAcoes::Lista.
enum class TMainComando {
    Novo,
    Abrir,
    Fechar,
    SalvarComo,
    Sair,
    SelecionarCompetencia,
    ValidarDados,
    GerarXML,
    ValidarBeneficiario,
    ValidarArquivoConferencia,
    ValidarDivergencia,
    ImportarMovimento,
    ImportarBeneficiario,
    ImportarArquivoConferencia,
    ImportaPlano,
    ExcluirMovimento,
    ExcluirBeneficiario,
    ExcluirBeneficiarioANS,
    RelDemonstrativoPeriodo,
    Backup,
    BackupFazer,
    BackupRestaurar,
    BackupConfigurar,
    ManutencaoBD,
    Calculadora,
    Opcao,
    Ajuda,
    FaleConosco,
    SuporteRemoto,
    Sobre,
    Quantidade
};

// One command of the main window: its identity, action name, caption, category, shortcut and
// picture.
struct TMainAcao
{
    TMainComando Id;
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

// The main window's commands and the rule that enables them in the three states of the window:
// no database, database open without a working pair, and working.
class TMainAcoes
{
public:
    TMainAcoes() = delete;

    // Every action, in the order of the enum.
    static const QList<TMainAcao>& Lista();
    static const TMainAcao& Acao(TMainComando comando);

    // aberto = a database is open, selecionado = a working pair is chosen, conectado = the
    // default connection is connected.
    static QMap<TMainComando, bool> Habilitar(bool aberto, bool selecionado, bool conectado);
};
