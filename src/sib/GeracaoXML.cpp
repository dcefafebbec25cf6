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
#include <memory>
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

// The validation of the road, owned by the job that runs it: the process and copies of what it
// reads; whether an "Erro" critique blocks the files is read by the job too, on its attachment.
struct TTrabalhoValidacao
{
    TTrabalhoValidacao(const TPedidoGeracaoXML& pedido, TValidaMovimento::TFabricaMotor fabrica)
        : Validacao(pedido.Par, std::move(fabrica))
    {
        TResumoMovimento::MarcarTipos(Validacao, pedido.Tipos);
    }
    bool Executar()
    {
        const bool validou = Validacao.Validar();
        Bloqueado = validou && Validacao.OcorreuErro() && TGeracaoXML::ExistemErros();
        return validou;
    }

    TValidaMovimento Validacao;
    TCaptura Captura;
    bool Bloqueado = false;
};

// The writing of the files, owned by the job that runs it: the writer and copies of the pair,
// the folder and the first number.
struct TTrabalhoGeracao
{
    explicit TTrabalhoGeracao(const TPedidoGeracaoXML& pedido)
        : Par(pedido.Par), Pasta(pedido.Pasta), Sequencial(pedido.Sequencial)
    {
        Gerador.ValidarXML = !pedido.EnviarSemValidar;
        Gerador.MovimentoGerar = pedido.Tipos;
        Gerador.InexistenciaBeneficiarioAtiva = pedido.SemMovimento;
    }
    bool Executar()
    {
        TGeracaoXML::DefinirProximoSequencial(Par, Sequencial);
        return Gerador.Executar(Pasta, Par);
    }

    const TParTrabalho Par;
    const QString Pasta;
    const int Sequencial;
    TGerarXML Gerador;
    TCaptura Captura;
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
        const auto trabalho = std::make_shared<TTrabalhoValidacao>(pedido, FabricaMotor);
        const bool prosseguir = executor(trabalho->Validacao, TEtapaGeracaoXML::egValidacao,
                                         trabalho->Captura.Proteger([trabalho] { return trabalho->Executar(); }));
        if (trabalho->Captura.Lancou) {
            FDetalhesFalha = trabalho->Captura.Detalhes;
            return Falhou(trabalho->Captura.Mensagem);
        }
        switch (trabalho->Validacao.Resultado()) {
        case TKVResultadoProcesso::rpSucesso:
            break;
        case TKVResultadoProcesso::rpCancelado:
            return TDesfechoGeracaoXML::dgCancelado;
        default:
            return Falhou(trabalho->Validacao.MensagemErro());
        }
        // The critiques are stored, but the user asked to stop before the files.
        if (!prosseguir)
            return TDesfechoGeracaoXML::dgCancelado;
        // Warnings never block; an error does, whatever its code.
        if (trabalho->Bloqueado)
            return TDesfechoGeracaoXML::dgBloqueado;
    }

    TDesfechoGeracaoXML desfecho = TDesfechoGeracaoXML::dgFalhou;
    Gerar(pedido, executor, desfecho);
    return desfecho;
}

void TGeracaoXML::Gerar(const TPedidoGeracaoXML& pedido, const TExecutor& executor, TDesfechoGeracaoXML& desfecho)
{
    const auto trabalho = std::make_shared<TTrabalhoGeracao>(pedido);
    TGerarXML& gerador = trabalho->Gerador;
    TCaptura& captura = trabalho->Captura;
    if (PrepararGerador)
        PrepararGerador(gerador);
    executor(gerador, TEtapaGeracaoXML::egGeracao, captura.Proteger([trabalho] { return trabalho->Executar(); }));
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
