/*
 * Turns a tree of records into fixed-width lines and saves them as one file. Callers build the
 * tree with CreateRecord and CreateField, then Lines or Execute walks it through escrever, which
 * asks each record's callbacks for values and for further lines. TColuna::Render turns each value
 * into text of exactly its column's width or raises EBancario.
 */
#include "uGeraArquivo.h"
#include "Erros.h"
#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace kiv::banco {

QString TColuna::Render(const QString& registro, int indice) const {
    const QString rotulo = m_nome.isEmpty() ? QStringLiteral("coluna %1").arg(indice + 1) : m_nome;
    if (m_largura <= 0) throw EBancario(QStringLiteral("Registro %1, %2: largura não definida.").arg(registro, rotulo));
    // A column OnValue left unset is written entirely as fill: zeros if numeric, otherwise usually
    // blanks.
    if (!m_definido) return QString(m_largura, m_preenchimento);
    QString v = m_valor;
    // The fill character alone makes a column numeric, whatever its alignment. A minus sign or
    // decimal separator is refused, so amounts must arrive as bare digits; a blank value passes
    // and becomes all zeros.
    if (Numeric()) {
        v = v.trimmed();
        for (QChar c : v)
            if (!c.isDigit())
                throw EBancario(QStringLiteral("Registro %1, %2: valor \"%3\" não é numérico.").arg(registro, rotulo, m_valor));
        if (v.size() > m_largura)
            throw EBancario(
                QStringLiteral("Registro %1, %2: valor \"%3\" não cabe em %4 posições.").arg(registro, rotulo, v).arg(m_largura));
    } else if (v.size() > m_largura) {
        return v.left(m_largura);
    }
    const int falta = m_largura - static_cast<int>(v.size());
    switch (m_alinhamento) {
    case taLeftJustify: return v + QString(falta, m_preenchimento);
    // The odd fill character goes on the right: "AB" at width 7 gets two before and three after.
    case taCenter: return QString(falta / 2, m_preenchimento) + v + QString(falta - falta / 2, m_preenchimento);
    default: return QString(falta, m_preenchimento) + v;
    }
}

TColuna* TColunas::Add() {
    // Items are held by pointer, so the address returned stays valid as the vector grows.
    m_itens.push_back(std::make_unique<TColuna>());
    return m_itens.back().get();
}

TRecord* TRecords::CreateRecord() {
    m_itens.push_back(std::make_unique<TRecord>());
    return m_itens.back().get();
}

TRecord::TRecord() : m_filhos(std::make_unique<TRecords>()) {}
TRecord::~TRecord() = default;

TColuna* TRecord::CreateField() { return m_colunas.Add(); }

int TRecord::Width() const {
    int w = 0;
    for (int i = 0; i < m_colunas.Count(); ++i) w += m_colunas.GetItem(i)->Width();
    return w;
}

void TFilerFile::escrever(TRecord& r, QStringList& saida) {
    for (;;) {
        TColunas* cols = r.GetFields();
        // Values from the previous line must not leak into this one, so OnValue has to set every
        // column it needs each time.
        for (int i = 0; i < cols->Count(); ++i) cols->GetItem(i)->Clear();
        if (r.OnValue) r.OnValue(r);
        QString linha;
        for (int i = 0; i < cols->Count(); ++i) linha += cols->GetItem(i)->Render(r.Name(), i);
        saida << linha;
        TRecords* filhos = r.GetRecords();
        // Nested records run in full again after each parent line, before OnHasMore is asked, so
        // their callbacks still see the parent's current position.
        for (int i = 0; i < filhos->Count(); ++i) escrever(*filhos->GetItem(i), saida);
        // The question comes after the line, so a record yields at least one; a callback that
        // never answers no would loop forever.
        if (!r.OnHasMore || !r.OnHasMore(r)) break;
    }
}

QStringList TFilerFile::Lines() {
    QStringList saida;
    for (int i = 0; i < m_registros.Count(); ++i) escrever(*m_registros.GetItem(i), saida);
    return saida;
}

void TFilerFile::Execute() {
    if (FileName.trimmed().isEmpty()) throw EBancario(QStringLiteral("Nome do arquivo não informado."));
    const QStringList linhas = Lines();  // a value that does not fit stops here, before any file exists
    const QString caminho = Path.isEmpty() ? FileName : QDir(Path).filePath(FileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an earlier
    // file survives a failure.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw EBancario(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    for (const QString& l : linhas) {
        f.write(l.toLatin1());
        f.write("\r\n");
    }
    // Write errors from the loop above also surface here, since commit fails after any of them.
    if (!f.commit()) throw EBancario(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}

}  // namespace kiv::banco
