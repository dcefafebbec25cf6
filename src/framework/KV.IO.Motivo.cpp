/*
 * Words failures in Portuguese and tells whether a file or its folder refuses writing. Error texts
 * are first turned back into an errno, so that a failure reported by Qt and one reported by the
 * system end in the same table and read alike. DoArquivo joins the two ways: it tries the device's
 * text, then the caller's errno, then the kind of error. The tables are constant and are searched
 * in order, the first match winning. The read-only tests return a whole sentence, or an empty
 * string when nothing stands in the way.
 */
#include "KV.IO.Motivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TMotivo
{
    int Codigo;
    const char* Texto;
};

// The reasons a user meets when the program writes the register's files.
const TMotivo kMotivos[] = {
    {ENOSPC, "Não há espaço suficiente no disco"},
    {EDQUOT, "A cota de disco do usuário foi excedida"},
    {EROFS, "O disco é somente leitura"},
    {EACCES, "Permissão negada"},
    {EPERM, "Operação não permitida"},
    {ENOENT, "O arquivo ou a pasta não existe"},
    {EIO, "Erro de leitura ou gravação no disco"},
    {EFBIG, "O arquivo excede o tamanho máximo permitido"},
    {EMFILE, "Há arquivos abertos demais"},
    {ENFILE, "Há arquivos abertos demais no sistema"},
    {ENAMETOOLONG, "O nome do arquivo é longo demais"},
    {EISDIR, "O nome indicado é uma pasta"},
    {ENOTDIR, "Uma parte do caminho não é uma pasta"},
    {EEXIST, "O arquivo já existe"},
    {EBUSY, "O arquivo está em uso"},
    {ETXTBSY, "O arquivo está em uso"},
    {EXDEV, "O arquivo não pode ser movido para outro disco"},
    {ENOMEM, "Não há memória suficiente"},
    {ELOOP, "Há links simbólicos demais no caminho"},
    {EINVAL, "Argumento inválido"},
    {EMLINK, "O arquivo tem links demais"},
};

// Qt words a few errors itself (untranslated and through its translation), the others with
// strerror.
const struct
{
    int Codigo;
    const char* Contexto;
    const char* Texto;
} kTextosQt[] = {
    {ENOSPC, "QIODevice", "No space left on device"},
    {EACCES, "QIODevice", "Permission denied"},
    {EMFILE, "QIODevice", "Too many open files"},
    {ENOENT, "QIODevice", "No such file or directory"},
    {EISDIR, "QSaveFile", "Filename refers to a directory"},
};

// strerror answers in the encoding of the current locale, hence fromLocal8Bit and not fromUtf8.
QString textoDoSistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

bool gravavel(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // A file that nobody may write is kept as it is, even by a user who could write it anyway
    // (root).
    struct stat st {};
    // Mode 0444 & 0222 is 0, so the file is refused before access is asked; 0644 & 0222 leaves
    // 0200 and goes on. Folders skip this test.
    if (::stat(nome.constData(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222))
        return false;
    // Just a refusal counts as not writable. Another error, such as ENOENT, answers true and
    // leaves the real write to report its own reason.
    return ::access(nome.constData(), W_OK) == 0 || (errno != EACCES && errno != EROFS);
}

QString pastaDe(const QString& arquivo) { return QFileInfo(arquivo).absolutePath(); }

} // namespace

QString KVMotivo::DoCodigo(int codigo)
{
    // Tested apart because strerror(0) would describe a success.
    if (codigo == 0)
        return QStringLiteral("Erro desconhecido");
    for (const TMotivo& m : kMotivos)
        if (m.Codigo == codigo)
            return QString::fromUtf8(m.Texto);
    return textoDoSistema(codigo);
}

int KVMotivo::CodigoDoTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    for (const auto& q : kTextosQt)
        if (t == QLatin1String(q.Texto) || t == QCoreApplication::translate(q.Contexto, q.Texto))
            return q.Codigo;
    // Two codes may share a wording: "O arquivo está em uso" gives EBUSY, which stands before
    // ETXTBSY in the table. DoCodigo words both the same, so the user sees no difference.
    for (const TMotivo& m : kMotivos)
        if (t == textoDoSistema(m.Codigo) || t == QString::fromUtf8(m.Texto))
            return m.Codigo;
    return 0;
}

QString KVMotivo::DoArquivo(const QFileDevice& arquivo, int codigo)
{
    const QString texto = arquivo.errorString();
    // A recognised text wins over codigo, which matters only when the text says nothing known.
    if (const int doTexto = CodigoDoTexto(texto))
        return DoCodigo(doTexto);
    if (codigo != 0)
        return DoCodigo(codigo);
    // Qt reports a full disk as a resource error; its text may be gone by now.
    if (arquivo.error() == QFileDevice::ResourceError)
        return DoCodigo(ENOSPC);
    // The placeholder is compared in English and in its translation; an unrecognised text that is
    // not the placeholder reaches the user as Qt wrote it.
    const QString desconhecido = QCoreApplication::translate("QIODevice", "Unknown error");
    if (texto.isEmpty() || texto == QLatin1String("Unknown error") || texto == desconhecido)
        return DoCodigo(0);
    return texto;
}

QString KVMotivo::DoUltimo() { return DoCodigo(errno); }

QString KVMotivo::PastaSomenteLeitura(const QString& arquivo)
{
    const QString pasta = pastaDe(arquivo);
    if (QFileInfo(pasta).isDir() && !gravavel(pasta))
        return QStringLiteral("A pasta \"") + QDir::toNativeSeparators(pasta) + QStringLiteral("\" é somente leitura.");
    return QString();
}

QString KVMotivo::ArquivoSomenteLeitura(const QString& arquivo)
{
    if (QFileInfo(arquivo).isFile() && !gravavel(arquivo))
        return QStringLiteral("O arquivo \"") + QDir::toNativeSeparators(arquivo)
               + QStringLiteral("\" é somente leitura.");
    return QString();
}

// The file's own refusal is named first; the folder is looked at only when the file raises none.
QString KVMotivo::SomenteLeitura(const QString& arquivo)
{
    const QString leitura = ArquivoSomenteLeitura(arquivo);
    return leitura.isEmpty() ? PastaSomenteLeitura(arquivo) : leitura;
}
