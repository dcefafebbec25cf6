#include "GeracaoXML.h"

#include "DOVRIN.Lib.h"
#include "GerarXML.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.IO.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Runs the process's call, turning whatever it throws into the text of the failure: the road
// must know what the writer saved before it, so it does not leave that to the runner.
struct TCaptura
{
    bool Lancou = false;
    QString Mensagem;
    QString Detalhes;

    std::function<bool()> Proteger(std::function<bool()> chamada)
    {
        return [this, chamada = std::move(chamada)]() -> bool {
            try {
                return chamada();
            } catch (const EKVException& e) {
                Mensagem = e.message();
                Detalhes = e.details();
            } catch (const std::exception& e) {
                Mensagem = QString::fromUtf8(e.what());
            }
            Lancou = true;
            return false;
        };
    }
};

QString localExistente(const QString& local)
{
    if (local.trimmed().isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(local.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    return info.isFile() ? info.absoluteFilePath() : QString();
}

} // namespace

std::optional<TRecusaGeracaoXML> TGeracaoXML::ValidarParametros(const TPedidoGeracaoXML& pedido)
{
    if (pedido.Pasta.trimmed().isEmpty())
        return TRecusaGeracaoXML{QStringLiteral("Infome a pasta onde o arquivo deve ser gerado."), QStringLiteral("Pasta")};
    if (!QFileInfo(pedido.Pasta).isDir())
        return TRecusaGeracaoXML{QStringLiteral("A pasta ") + pedido.Pasta + QStringLiteral("não existe."),
                                 QStringLiteral("Pasta inválida")};
    // A writer given no kind selects nothing and declares the competence without movement:
    // only a competence declared so may go without a kind.
    if (!pedido.SemMovimento) {
        if (pedido.Tipos.isEmpty())
            return TRecusaGeracaoXML{QStringLiteral("Deve ser marcado ao menos uma opção"), QString(), true};
        if (pedido.QuantidadeMarcada <= 0)
            return TRecusaGeracaoXML{
                QStringLiteral("Os movimentos selecionados não possuem movimentos para gerar arquivo XML"), QString(), true};
    }
    if (pedido.Sequencial <= 0)
        return TRecusaGeracaoXML{QStringLiteral("Sequencial deve ser maior que zero"),
                                 QStringLiteral("Número sequencial inválido"), false, true};
    return std::nullopt;
}

TDesfechoGeracaoXML TGeracaoXML::Falhou(const QString& mensagem)
{
    FMensagemFalha = mensagem;
    return TDesfechoGeracaoXML::dgFalhou;
}

TDesfechoGeracaoXML TGeracaoXML::Executar(const TPedidoGeracaoXML& pedido, const TExecutor& executor)
{
    FRecusa.reset();
    FArquivos.clear();
    FMensagemFalha.clear();
    FDetalhesFalha.clear();
    FAvisoOpcoes.clear();
    FProximoSequencial = pedido.Sequencial;
    FRecusa = ValidarParametros(pedido);
    if (FRecusa) {
        if (FRecusa->SequencialInvalido)
            FProximoSequencial = 1;
        return TDesfechoGeracaoXML::dgRecusado;
    }
    // The user's folder and schema choice hold from the attempt on, whatever becomes of it: a
    // run blocked by critiques is tried again with them once the movements are corrected.
    FAvisoOpcoes = SalvarOpcoes(pedido.Par, pedido.Pasta, ValidarEstrutura);

    if (!pedido.EnviarSemValidar) {
        TValidaMovimento validacao(pedido.Par, FabricaMotor);
        TResumoMovimento::MarcarTipos(validacao, pedido.Tipos);
        TCaptura captura;
        executor(validacao, TEtapaGeracaoXML::egValidacao, captura.Proteger([&] { return validacao.Validar(); }));
        if (captura.Lancou) {
            FDetalhesFalha = captura.Detalhes;
            return Falhou(captura.Mensagem);
        }
        switch (validacao.Resultado()) {
        case TKVResultadoProcesso::rpSucesso:
            break;
        case TKVResultadoProcesso::rpCancelado:
            return TDesfechoGeracaoXML::dgCancelado;
        default:
            return Falhou(validacao.MensagemErro());
        }
        // Warnings never block; an error does, whatever its code.
        if (validacao.OcorreuErro() && ExistemErros())
            return TDesfechoGeracaoXML::dgBloqueado;
    }

    TDesfechoGeracaoXML desfecho = TDesfechoGeracaoXML::dgFalhou;
    Gerar(pedido, executor, desfecho);
    return desfecho;
}

void TGeracaoXML::Gerar(const TPedidoGeracaoXML& pedido, const TExecutor& executor, TDesfechoGeracaoXML& desfecho)
{
    TCaptura captura;
    TGerarXML gerador;
    gerador.ValidarXML = !pedido.EnviarSemValidar;
    gerador.MovimentoGerar = pedido.Tipos;
    gerador.InexistenciaBeneficiarioAtiva = pedido.SemMovimento;
    if (PrepararGerador)
        PrepararGerador(gerador);
    const std::function<bool()> chamada = captura.Proteger([&] {
        DefinirProximoSequencial(pedido.Par, pedido.Sequencial);
        return gerador.Executar(pedido.Pasta, pedido.Par);
    });
    executor(gerador, TEtapaGeracaoXML::egGeracao, chamada);
    FArquivos = gerador.ListaArquivoGerado;
    // The field follows the store on every path: files saved before a failure keep their numbers.
    try {
        FProximoSequencial = ProximoSequencialArmazenado(pedido.Par);
    } catch (const std::exception&) {
        // The store cannot be read now: the field keeps what it showed.
    }

    const bool gerado = !captura.Lancou && gerador.Resultado() == TKVResultadoProcesso::rpSucesso;
    if (!gerado) {
        QString mensagem = captura.Lancou ? captura.Mensagem : gerador.MensagemErro();
        if (mensagem.trimmed().isEmpty())
            mensagem = QStringLiteral("O arquivo XML não pôde ser gerado.");
        if (!FArquivos.isEmpty())
            mensagem += KVEnvironment::NewLine(2) + QStringLiteral("Arquivos já gravados:") + KVEnvironment::NewLine()
                        + FArquivos.join(KVEnvironment::NewLine());
        FDetalhesFalha = captura.Detalhes;
        desfecho = Falhou(mensagem);
        return;
    }
    desfecho = TDesfechoGeracaoXML::dgGerado;
}

bool TGeracaoXML::ExistemErros()
{
    auto q = KVData::CreateQuery(QStringLiteral("select first 1 1 as TEM from MovimentoErro where TipoAlerta = :pTipoAlerta"),
                                 false);
    q->SetParam(QStringLiteral("pTipoAlerta"), QStringLiteral("Erro"));
    q->Open();
    return !q->Eof();
}

int TGeracaoXML::ProximoSequencialArmazenado(const TParTrabalho& par)
{
    return TOpcaoDAL(par).GetSequencial() + 1;
}

void TGeracaoXML::DefinirProximoSequencial(const TParTrabalho& par, int sequencial)
{
    if (sequencial != ProximoSequencialArmazenado(par))
        TSIBSequencialOpcao(par).UpdateSequencial(sequencial - 1);
}

QString TGeracaoXML::SalvarOpcoes(const TParTrabalho& par, const QString& pasta, bool validarEstrutura)
{
    try {
        TOpcaoDAL dal(par);
        dal.UpdateValidaXMLGeracao(validarEstrutura);
        if (!KVColuna::Cabe(pasta, KVColuna::Largura(QStringLiteral("Opcao"), QStringLiteral("PASTA_XML"))))
            return QStringLiteral("O nome da pasta é longo demais para ser guardado nas opções; ela deverá ser "
                                  "informada de novo na próxima geração.");
        dal.UpdataPastaXML(pasta);
        return {};
    } catch (const EKVException& e) {
        return QStringLiteral("Não foi possível guardar a pasta nas opções:") + KVEnvironment::NewLine(2) + e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("Não foi possível guardar a pasta nas opções:") + KVEnvironment::NewLine(2)
               + QString::fromUtf8(e.what());
    }
}

QString TGeracaoXML::ArquivoEsquema()
{
    const QString arquivo = localExistente(KVApp->VarTextOrEmpty(QStringLiteral("XSD")));
    return arquivo.isEmpty() ? TDOVRINLib::GetURL(306) : arquivo;
}
