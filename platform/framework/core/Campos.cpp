/*
 * Moves field values between the row of a data set and typed C++ values, and adds the dictionary,
 * macro and file handling that input controls need. A TnField keeps no value itself: it reads and
 * writes its data set by index, so the result depends on the current row. SetValue passes each
 * value through Normalizar, which brings it to the field's type, while the As... readers convert
 * on the way out. AplicarDicionario overlays captions, formats and lists from the installed
 * dictionary. Attaching a file writes two fields, the name and the content, and undoes both if
 * either fails.
 */
#include "Campos.h"

#include "DataSet.h"
#include "Dialogos.h"
#include "Erro.h"

#include <QRegularExpression>

namespace {
// Built on first call, so a library can install its dictionary from a static initialiser without
// depending on initialisation order.
std::shared_ptr<IDicionario>& dicionario() {
    static std::shared_ptr<IDicionario> d;
    return d;
}
bool ehDecimal(const QVariant& v) { return v.metaType() == QMetaType::fromType<kiv::Decimal>(); }
// Bool is not counted as an integer, which is why the callers handle it separately.
bool ehInteiro(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short: return true;
    default: return false;
    }
}
// Text, Bool and floating point give nullopt, and the callers then fall back to their own
// handling.
std::optional<kiv::Decimal> comoDecimal(const QVariant& v) {
    if (ehDecimal(v)) return v.value<kiv::Decimal>();
    if (ehInteiro(v)) return kiv::Decimal(v.toLongLong(), 0);
    if (v.metaType() == QMetaType::fromType<kiv::Money>()) return v.value<kiv::Money>().toDecimal();
    if (v.metaType() == QMetaType::fromType<kiv::Decimal6>()) return v.value<kiv::Decimal6>().toDecimal();
    return std::nullopt;
}
}  // namespace

IDicionario* Dicionario() { return dicionario().get(); }
void DefinirDicionario(std::shared_ptr<IDicionario> d) { dicionario() = std::move(d); }

void EnField(const TnField& campo, const QString& texto) { throw EnFieldErro(campo.FieldName(), texto); }

// Members initialise in the order the class declares them, so DisplayLabel has to be declared
// ahead of nome_, which moves the parameter away.
TnField::TnField(TnClientDataSet* ds, int indice, QString nome, TnTipoCampo tipo, int tamanho, int escala, int precisao)
    : DisplayLabel(nome),
      ds_(ds),
      indice_(indice),
      nome_(std::move(nome)),
      tipo_(tipo),
      tamanho_(tamanho),
      escala_(escala),
      precisao_(precisao) {
    Definicao.MaxLength = tamanho;
    Definicao.DadoEscala = escala;
    Definicao.DadoPrecisao = precisao;
}

QVariant TnField::Value() const { return ds_->ValorCampo(indice_); }
QVariant TnField::OldValue() const { return ds_->ValorRegistrado(indice_); }

// Gives the value in the one type this field stores, or an invalid QVariant for null. Text that
// cannot be read as a number or date raises, while blank text for those types becomes null.
QVariant TnField::Normalizar(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return {};
    auto invalido = [&] { return kiv::Erro(QStringLiteral("Valor inválido para o campo %1: %2.").arg(DisplayLabel, v.toString())); };
    // Refused instead of converted, because a binary fraction such as 0.1 is not exact and would
    // carry its error into the decimals.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        throw kiv::Erro(QStringLiteral("O campo %1 não aceita valores de ponto flutuante.").arg(DisplayLabel));
    switch (tipo_) {
    case TnTipoCampo::Inteiro:
    case TnTipoCampo::SmallInt: {
        if (ehInteiro(v)) return QVariant(v.toLongLong());
        if (auto d = comoDecimal(v)) return QVariant(qlonglong(d->aEscala(0)));
        if (v.metaType().id() == QMetaType::Bool) return QVariant(qlonglong(v.toBool()));
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return {};
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) throw invalido();
        return QVariant(n);
    }
    case TnTipoCampo::Texto: {
        QString t = v.toString();
        // QVariant cannot turn the decimal types into text by itself, so they use their own
        // toString; integers already convert correctly.
        if (auto d = comoDecimal(v); d && !ehInteiro(v)) t = d->toString();
        // Longer text is cut without an error. The limit is the size given at construction, which
        // a MaxLength from the dictionary does not change.
        if (tamanho_ > 0 && t.size() > tamanho_) t.truncate(tamanho_);
        if (CharCaseUpper) t = t.toUpper();
        return QVariant(t);
    }
    case TnTipoCampo::Decimal: {
        // aEscala gives the digits at the wanted scale: with escala_ 2, 12.5 becomes 1250 and is
        // stored as 12.50.
        if (auto d = comoDecimal(v)) return QVariant::fromValue(kiv::Decimal(d->aEscala(escala_), escala_));
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return {};
        auto m = kiv::parseEscalado(t, escala_);
        if (!m) throw invalido();
        return QVariant::fromValue(kiv::Decimal(*m, escala_));
    }
    case TnTipoCampo::Data: {
        if (v.metaType().id() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.metaType().id() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return {};
        // Day first, then ISO, so 05/03/2024 is 5 March.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) throw invalido();
        return QVariant(d);
    }
    case TnTipoCampo::DataHora: {
        if (v.metaType().id() == QMetaType::QDateTime) return v;
        if (v.metaType().id() == QMetaType::QDate) return QVariant(v.toDate().startOfDay());
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return {};
        QDateTime d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
        if (!d.isValid()) throw invalido();
        return QVariant(d);
    }
    case TnTipoCampo::Booleano: {
        if (v.metaType().id() == QMetaType::Bool) return v;
        if (ehInteiro(v)) return QVariant(v.toLongLong() != 0);
        const QString t = v.toString().trimmed().toUpper();
        // Text outside this list, blank included, is stored as false and does not raise.
        return QVariant(t == u"1" || t == u"S" || t == u"T" || t == u"TRUE");
    }
    case TnTipoCampo::Blob: return v;
    }
    return v;
}

void TnField::SetValue(const QVariant& v) {
    // Calculated values skip the edit-state check and both events, so a calculation can write
    // while the row is only being browsed.
    if (FieldKind != TnFieldKind::fkData || ds_->EmCalculo()) {
        ds_->GravarCampo(indice_, Normalizar(v));
        return;
    }
    if (ds_->State() != dsInsert && ds_->State() != dsEdit) throw kiv::Erro(QStringLiteral("O registro não está em edição."));
    const QVariant novo = Normalizar(v);
    const QVariant antigo = Value();
    // Written before OnValidate so that the handler reads the new value through the field; if it
    // raises, the old value is put back.
    ds_->GravarCampo(indice_, novo);
    try {
        OnValidate(*this);
    } catch (...) {
        ds_->GravarCampo(indice_, antigo);
        throw;
    }
    // OnValidate runs on every write, OnChange only when the value differs, and 10 against 10.00
    // does not count as a difference. OnChange is outside the try, so an exception there does not
    // undo the write.
    if (!ValoresIguais(antigo, novo)) OnChange(*this);
}

// An empty string means null except in a text field, which keeps it as empty text.
void TnField::SetAsString(const QString& v) { SetValue(v.isEmpty() && tipo_ != TnTipoCampo::Texto ? QVariant() : QVariant(v)); }

int TnField::AsInteger() const { return int(AsLargeInt()); }
// Reading is lenient where writing is strict: null and text that is not a whole number both give
// 0.
qlonglong TnField::AsLargeInt() const {
    const QVariant v = Value();
    if (v.isNull()) return 0;
    if (auto d = comoDecimal(v)) return d->aEscala(0);
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString TnField::AsString() const {
    const QVariant v = Value();
    if (v.isNull()) return {};
    if (ehDecimal(v)) {
        const auto d = v.value<kiv::Decimal>();
        // A Decimal field is written with its own number of places, whatever scale the value
        // carries; in other fields a decimal keeps its own scale.
        return kiv::formatarEscalado(d.mantissa(), d.escala(), tipo_ == TnTipoCampo::Decimal ? escala_ : d.escala());
    }
    // This is the first format Normalizar tries, so a date read as text can be written back
    // unchanged. Keep the two in step.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

kiv::Decimal TnField::AsDecimal() const {
    const QVariant v = Value();
    if (auto d = comoDecimal(v)) return *d;
    if (v.isNull()) return kiv::Decimal(0, escala_);
    // Unreadable text counts as zero at the field's scale.
    return kiv::Decimal::parse(v.toString()).value_or(kiv::Decimal(0, escala_));
}
kiv::Money TnField::AsMoney() const { return kiv::Money::fromDecimal(AsDecimal()); }
kiv::Decimal6 TnField::AsDecimal6() const { return kiv::Decimal6::fromDecimal(AsDecimal()); }

QDate TnField::AsDate() const {
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.isNull()) return {};
    QDate d = QDate::fromString(v.toString(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(v.toString(), Qt::ISODate);
}
QDateTime TnField::AsDateTime() const {
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    // Text is not parsed here, unlike in AsDate; it gives an invalid QDateTime.
    return {};
}
bool TnField::AsBoolean() const {
    const QVariant v = Value();
    if (v.isNull()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (auto d = comoDecimal(v)) return d->mantissa() != 0;
    const QString t = v.toString().trimmed().toUpper();
    // The same words that Normalizar accepts for a Booleano field, so text means the same in both
    // places.
    return t == u"1" || t == u"S" || t == u"T" || t == u"TRUE";
}
QByteArray TnField::AsBytes() const {
    const QVariant v = Value();
    return v.metaType().id() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

// "0=Não;1=Sim" gives the pairs (0, Não) and (1, Sim). Only the first "=" splits, so a caption may
// contain another, and a part without one serves as both value and caption.
std::vector<std::pair<QString, QString>> TnField::ListaNomesValores(const QString& texto) {
    std::vector<std::pair<QString, QString>> l;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("[\\r\\n;]+")), Qt::SkipEmptyParts)) {
        const int i = linha.indexOf(u'=');
        if (i < 0)
            l.emplace_back(linha.trimmed(), linha.trimmed());
        else
            l.emplace_back(linha.left(i).trimmed(), linha.mid(i + 1).trimmed());
    }
    return l;
}

QString TnField::DisplayText() const {
    // Decimal fields return here and never look at the value list; a null one goes on as empty
    // text.
    if (tipo_ == TnTipoCampo::Decimal && !IsNull()) {
        const kiv::Decimal d = AsDecimal();
        return kiv::formatarEscaladoBR(d.mantissa(), d.escala(), escala_);
    }
    const QString v = AsString();
    // The stored value is matched as exact text: with "1=Crédito;-1=Débito", a stored -1 shows
    // "Débito".
    for (const auto& [nome, caption] : ListaNomesValores(Definicao.NomesValores))
        if (nome == v) return caption;
    return v;
}

void TnField::AplicarDicionario(const TnEntradaDicionario& e) {
    // DicListaProperty names the properties the field keeps for itself; the dictionary must not
    // overwrite those.
    auto livre = [&](const char* p) { return !Definicao.DicListaProperty.contains(QLatin1String(p), Qt::CaseInsensitive); };
    Definicao.Dicionario = e.nome;
    // An empty or zero entry value leaves the field's setting alone, so an entry cannot clear a
    // caption or set a scale of 0. Applying a second entry therefore keeps whatever that entry
    // leaves blank.
    if (livre("DisplayLabel") && !e.rotulo.isEmpty()) DisplayLabel = e.rotulo;
    if (livre("DisplayFormat") && !e.formato.isEmpty()) DisplayFormat = e.formato;
    if (livre("NomesValores") && !e.nomesValores.isEmpty()) Definicao.NomesValores = e.nomesValores;
    if (livre("LinkKeyFields") && !e.linkKeyFields.isEmpty()) Definicao.LinkKeyFields = e.linkKeyFields;
    if (livre("Consulta") && !e.consulta.isEmpty()) Definicao.Consulta = e.consulta;
    if (livre("Hint") && !e.hint.isEmpty()) Definicao.Hint = e.hint;
    if (livre("MaxLength") && e.tamanho > 0) Definicao.MaxLength = e.tamanho;
    if (livre("LinkLookupKeyFields") && !e.linkLookupKeyFields.isEmpty()) Definicao.LinkLookupKeyFields = e.linkLookupKeyFields;
    if (livre("DadoPrecisao") && e.precisao > 0) Definicao.DadoPrecisao = e.precisao;
    if (livre("DadoEscala") && e.escala > 0) Definicao.DadoEscala = e.escala;
    // obrigatorio is optional, so an entry can also switch Required off, which differs from saying
    // nothing.
    if (livre("Required") && e.obrigatorio) Required = *e.obrigatorio;
}

namespace Tzqsfuncoes_u {
// Replaces each [NAME] with the caption of that dictionary entry: "[DICANO] base" becomes "Ano
// base" when DICANO has the caption "Ano". Unknown names, and entries without a caption, stay in
// the text with their brackets.
QString SubstituirDic(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    IDicionario* d = Dicionario();
    QString r;
    qsizetype desde = 0;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        r += texto.mid(desde, m.capturedStart() - desde);
        const TnEntradaDicionario* e = d ? d->Entrada(m.captured(1).toUpper()) : nullptr;
        // The second try, with the name as typed, matters only for a dictionary that distinguishes
        // case.
        if (!e) e = d ? d->Entrada(m.captured(1)) : nullptr;
        r += e && !e->rotulo.isEmpty() ? e->rotulo : m.captured(0);
        desde = m.capturedEnd();
    }
    return r + texto.mid(desde);
}
}  // namespace Tzqsfuncoes_u

bool ValoresIguais(const QVariant& a, const QVariant& b) {
    // Null equals only null, not 0 or empty text, so SetValue sees a change from null to 0.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    auto da = comoDecimal(a), db = comoDecimal(b);
    if (da && db) return *da == *db;
    if (a.metaType() != b.metaType()) return a.toString() == b.toString();
    return a == b;
}

int CompararValores(const QVariant& a, const QVariant& b) {
    // Null sorts before any value: null against a value gives 0 - 1 = -1, and two nulls give 0.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    auto da = comoDecimal(a), db = comoDecimal(b);
    if (da && db) {
        auto c = *da <=> *db;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    if (a.metaType().id() == QMetaType::Bool && b.metaType().id() == QMetaType::Bool) return int(a.toBool()) - int(b.toBool());
    // Everything else, including a number against text, is ordered as case-sensitive text, where
    // "10" comes before "9".
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- special controls

#include <QFile>
#include <QFileInfo>

namespace {
// The most characters a text field takes (0: no limit).
int limiteTexto(const TnField& f) {
    if (f.Tipo() != TnTipoCampo::Texto) return 0;
    return f.Definicao.MaxLength > 0 ? f.Definicao.MaxLength : f.Size();
}
QString rotulo(const TnField& f) { return f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel; }
// Raises where Normalizar would cut the text silently, so callers use it before they write.
void conferirTamanho(const TnField& f, const QString& texto) {
    const int max = limiteTexto(f);
    if (max > 0 && texto.size() > max)
        throw EnFieldErro(f.FieldName(), QStringLiteral("O texto do campo %1 passaria de %2 caracteres.").arg(rotulo(f)).arg(max));
}
}  // namespace

bool TnField::ClicarBotaoEdicao() {
    if (!Definicao.BotaoEdicao || !Definicao.OnBotaoEdicao.Atribuido()) return false;
    return ExecutarComando([&] { Definicao.OnBotaoEdicao(*this); });
}

bool TnField::EscolherMenuContexto(int item) {
    if (item < 0 || item >= Definicao.MenuContexto.size() || !Definicao.OnMenuContexto) return false;
    return ExecutarComando([&] { Definicao.OnMenuContexto(*this, item); });
}

void TnField::AcrescentarTexto(const QString& texto) {
    // Permission and length are checked before the row is opened, so a refusal leaves the data set
    // in the state it had.
    if (ReadOnly || !Enabled) throw EnFieldErro(nome_, QStringLiteral("O campo %1 não pode ser alterado.").arg(rotulo(*this)));
    const QString novo = AsString() + texto;
    conferirTamanho(*this, novo);
    if (ds_->State() == dsBrowse) {
        // An empty data set has no row to edit, so one is appended.
        if (ds_->IsEmpty())
            ds_->Append();
        else
            ds_->Edit();
    }
    SetAsString(novo);
}

// Takes the last bracketed tag of a macro line, brackets included: "Nome [NOME]" gives "[NOME]". A
// line without such a tag is used whole, trimmed.
QString TnField::TagMacro(const QString& linha) {
    const qsizetype fim = linha.lastIndexOf(u']');
    const qsizetype ini = fim < 0 ? -1 : linha.lastIndexOf(u'[', fim);
    if (ini < 0) return linha.trimmed();
    return linha.mid(ini, fim - ini + 1);
}

// Only computes the new text and leaves the field unchanged. Putting "[X]" into "AB" at cursor 1
// gives "A[X]B" and a new cursor of 4; a cursor outside the text means its end.
QString TnField::TextoComMacro(const QString& texto, int cursor, int indice, int* novoCursor) const {
    const QStringList& macros = Definicao.Historico.Macros;
    if (indice < 0 || indice >= macros.size())
        throw kiv::Erro(QStringLiteral("O campo %1 não tem a macro %2.").arg(rotulo(*this)).arg(indice + 1));
    const QString tag = TagMacro(macros[indice]);
    if (cursor < 0 || cursor > texto.size()) cursor = int(texto.size());
    const QString novo = texto.left(cursor) + tag + texto.mid(cursor);
    conferirTamanho(*this, novo);
    if (novoCursor) *novoCursor = cursor + int(tag.size());
    return novo;
}

QString TnField::AtualizarHistorico() {
    TnControleHistorico& h = Definicao.Historico;
    // The handler receives the current text and its result replaces it; without a handler the text
    // stays as it is.
    if (h.OnGetHistorico) h.Historico = h.OnGetHistorico(*this, h.Historico);
    return h.Historico;
}

// The dictionary entry name is what marks a file field, so this is true only once that entry has
// been applied to the field.
bool TnField::ControleArquivo() const { return Definicao.Dicionario.compare(QLatin1String("NOMEARQUIVOBLOB"), Qt::CaseInsensitive) == 0; }

// A named content field is used if it is a Blob. Otherwise the data set must have exactly one
// stored Blob field; with two or more it raises, so that content never lands in a guessed field.
TnField& TnField::CampoDoArquivo() const {
    if (!Definicao.CampoBlob.isEmpty()) {
        TnField* b = ds_->FindField(Definicao.CampoBlob);
        if (!b || b->Tipo() != TnTipoCampo::Blob)
            throw EnFieldErro(nome_, QStringLiteral("O campo %1 não é um campo de conteúdo de arquivo.").arg(Definicao.CampoBlob));
        return *b;
    }
    TnField* unico = nullptr;
    for (const auto& f : ds_->Campos()) {
        if (f->Tipo() != TnTipoCampo::Blob || f->FieldKind != TnFieldKind::fkData) continue;
        if (unico)
            throw EnFieldErro(nome_,
                              QStringLiteral("Há mais de um campo de conteúdo para o arquivo de %1: indique qual.").arg(rotulo(*this)));
        unico = f.get();
    }
    if (!unico) throw EnFieldErro(nome_, QStringLiteral("Não há onde guardar o conteúdo do arquivo de %1.").arg(rotulo(*this)));
    return *unico;
}

void TnField::CarregarArquivo(const QString& caminho, const std::function<void(TnField&, const QString&)>& digitar) {
    TnField& blob = CampoDoArquivo();
    // Everything is checked before the row changes.
    const QFileInfo info(caminho);
    const QString nomeArquivo = info.fileName();
    if (caminho.trimmed().isEmpty() || !info.exists() || !info.isFile())
        throw EnFieldErro(nome_, QStringLiteral("O arquivo %1 não foi encontrado.").arg(caminho));
    // Checked before reading, so an oversized file is not loaded into memory.
    if (info.size() > TamanhoMaximoArquivoBlob)
        throw EnFieldErro(nome_, QStringLiteral("O arquivo %1 tem mais de %2 MB, o limite para anexar.")
                                     .arg(nomeArquivo)
                                     .arg(TamanhoMaximoArquivoBlob / (1024 * 1024)));
    QFile arq(caminho);
    if (!arq.open(QIODevice::ReadOnly))
        throw EnFieldErro(nome_, QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nomeArquivo, arq.errorString()));
    const QByteArray bytes = arq.readAll();
    // readAll returns what it managed to read and reports no failure itself, so a partial read
    // shows only here.
    if (arq.error() != QFileDevice::NoError)
        throw EnFieldErro(nome_, QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nomeArquivo, arq.errorString()));
    if (bytes.isEmpty()) throw EnFieldErro(nome_, QStringLiteral("O arquivo %1 está vazio.").arg(nomeArquivo));
    // Without this check, SetAsString could shorten the file name and lose its extension.
    conferirTamanho(*this, nomeArquivo);
    if (ReadOnly || !Enabled) throw EnFieldErro(nome_, QStringLiteral("O campo %1 não pode ser alterado.").arg(rotulo(*this)));

    const TnDataSetState estado = ds_->State();
    const QVariant nomeAntes = Value();
    const QVariant blobAntes = blob.Value();
    try {
        if (digitar) {
            // digitar takes over opening the row as well as writing the name. It must leave the
            // data set in edit or insert, or writing a stored Blob below raises.
            digitar(*this, nomeArquivo);
        } else {
            if (ds_->State() == dsBrowse) {
                if (ds_->IsEmpty())
                    ds_->Append();
                else
                    ds_->Edit();
            }
            SetAsString(nomeArquivo);
        }
        blob.SetValue(bytes);
    } catch (...) {
        // The row goes back to what it was.
        if (estado == dsBrowse && ds_->State() != dsBrowse) {
            // The row was opened during this call, so cancelling it discards nothing that was
            // entered earlier.
            ds_->Cancel();
        } else if (ds_->State() == dsEdit || ds_->State() == dsInsert) {
            // The row was already being edited, so only these two fields are restored and the
            // other pending changes survive. GravarCampo writes directly, without validation or
            // OnChange.
            ds_->GravarCampo(indice_, nomeAntes);
            ds_->GravarCampo(blob.Index(), blobAntes);
        }
        throw;
    }
}

bool TnField::EscolherArquivo(const std::function<void(TnField&, const QString&)>& digitar) {
    if (!ControleArquivo()) return false;
    const QString titulo = Definicao.Hint.isEmpty() ? QStringLiteral("Selecione o arquivo") : Definicao.Hint;
    bool escolhido = false;
    const bool ok = ExecutarComando([&] {
        const QString caminho = Ndialogs::nEscolherArquivo(titulo);
        if (caminho.isEmpty()) return;  // cancelled: nothing changes
        escolhido = true;
        CarregarArquivo(caminho, digitar);
    });
    // Cancelling the dialog is not an error, so the command can succeed with nothing attached;
    // escolhido tells the two apart.
    return ok && escolhido;
}
