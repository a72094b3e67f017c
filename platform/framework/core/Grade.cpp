/*
 * Turns a dataset into what a grid draws: columns, footer sums, row states and cell texts.
 * ConstruirColunas derives the columns from the fields, and the footer and title methods then work
 * on that list. Footer values are computed on request; rodapeVisto_ only remembers the last ones
 * seen, so that AtualizarRodape can tell whether to announce a change. Row and cell methods read
 * by row number through ValorEm.
 */
#include "Grade.h"

#include "Erro.h"

// "Valores|Aluguel" has its bar at index 7, so the band is the first 7 characters, "Valores", and
// TituloSub takes the text from index 8, "Aluguel". Only the first bar splits.
QString TnColunaGrade::TituloGrupo() const {
    const qsizetype i = Title.indexOf(u'|');
    return i < 0 ? QString() : Title.left(i).trimmed();
}

QString TnColunaGrade::TituloSub() const {
    const qsizetype i = Title.indexOf(u'|');
    return i < 0 ? Title : Title.mid(i + 1).trimmed();
}

void TnGrade::ConstruirColunas() {
    // The new list is built apart because colunas_ is still searched for the settings to keep. The
    // final move drops columns whose field is gone or hidden and ends pointers obtained from
    // Coluna.
    std::vector<TnColunaGrade> novas;
    if (ds_)
        for (const auto& f : ds_->Campos()) {
            // The record-status field is shown in lists even when the module hides it.
            const bool ativo = !CampoAtivo.isEmpty() && f->FieldName().compare(CampoAtivo, Qt::CaseInsensitive) == 0;
            if (!f->Visible && !ativo) continue;
            if (TnColunaGrade* c = Coluna(f->FieldName())) {
                // A kept column is copied whole, so later changes to the field's label or
                // read-only state do not reach it.
                novas.push_back(*c);
                continue;
            }
            TnColunaGrade c;
            c.FieldName = f->FieldName();
            c.Title = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
            // Any field kind other than fkData gives a read-only column, even if the field itself
            // is not marked so.
            c.ReadOnly = f->ReadOnly || f->FieldKind != TnFieldKind::fkData;
            c.BotaoEdicao = f->Definicao.BotaoEdicao;
            novas.push_back(c);
        }
    colunas_ = std::move(novas);
    rodapeVisto_.clear();
}

TnColunaGrade* TnGrade::Coluna(const QString& campo) {
    for (auto& c : colunas_)
        if (c.FieldName.compare(campo, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

TnColunaGrade& TnGrade::ColunaPorNome(const QString& campo) {
    if (TnColunaGrade* c = Coluna(campo)) return *c;
    throw kiv::Erro(QStringLiteral("Coluna %1 não encontrada na grade.").arg(campo));
}

void TnGrade::SelecionarColuna(const QString& campo) {
    // A copy, so observers still get the name of the column left if one of them changes
    // ColunaSelecionada. An exception from them skips the assignment below.
    const QString deixada = ColunaSelecionada;
    if (!deixada.isEmpty() && deixada.compare(campo, Qt::CaseInsensitive) != 0) OnColExit(*this, deixada);
    ColunaSelecionada = campo;
}

bool TnGrade::TemTituloDuplo() const {
    for (const auto& c : colunas_)
        if (c.Visible && c.Title.contains(u'|')) return true;
    return false;
}

void TnGrade::SomarNoRodape(const QString& campo, bool ligado) {
    TnColunaGrade& c = ColunaPorNome(campo);
    if (ligado) {
        const TnField& f = ds_->FieldByName(campo);
        if (f.Tipo() != TnTipoCampo::Decimal && f.Tipo() != TnTipoCampo::Inteiro && f.Tipo() != TnTipoCampo::SmallInt)
            throw kiv::Erro(QStringLiteral("A coluna %1 não é numérica e não pode ser somada.").arg(c.TituloSub()));
    }
    c.SomaRodape = ligado;
    // Forgetting the last sums makes the next AtualizarRodape announce a change whenever some
    // column is still summed.
    rodapeVisto_.clear();
}

QVariant TnGrade::ValorRodape(const QString& campo) const {
    // A closed dataset gives a null value, while a column that is absent or not summed raises.
    for (const auto& c : colunas_)
        if (c.FieldName.compare(campo, Qt::CaseInsensitive) == 0 && c.SomaRodape) return ds_->Active() ? ds_->Sum(campo) : QVariant();
    throw kiv::Erro(QStringLiteral("A coluna %1 não tem soma no rodapé.").arg(campo));
}

QString TnGrade::TextoRodape(const QString& campo) const {
    const QVariant v = ValorRodape(campo);
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<kiv::Decimal>()) {
        const kiv::Decimal d = v.value<kiv::Decimal>();
        // Mantissa 123456 at scale 2 gives "1.234,56". Sums show two decimals whatever the field's
        // scale, unlike cells, which use the scale of the field.
        return kiv::formatarEscaladoBR(d.mantissa(), d.escala(), 2);
    }
    return kiv::formatarEscaladoBR(v.toLongLong(), 0, 0);
}

void TnGrade::AtualizarRodape() {
    std::vector<QVariant> agora;
    for (const auto& c : colunas_)
        if (c.SomaRodape) agora.push_back(ValorRodape(c.FieldName));
    bool mudou = agora.size() != rodapeVisto_.size();
    // Sums are compared by position, in column order: 10 and 20 becoming 10 and 25 differ at the
    // second. Nullness is checked separately so that a zero sum and no sum count as different.
    for (size_t i = 0; !mudou && i < agora.size(); ++i)
        mudou = !ValoresIguais(agora[i], rodapeVisto_[i]) || agora[i].isNull() != rodapeVisto_[i].isNull();
    // Stored before the handler runs, so a handler that calls AtualizarRodape again compares
    // against the new sums.
    rodapeVisto_ = std::move(agora);
    if (mudou && OnTotalSumListChanged) OnTotalSumListChanged(*this);
}

bool TnGrade::Marcada(int linha) const {
    if (!ds_ || CampoMarca.isEmpty() || !ds_->FindField(CampoMarca)) return false;
    return ds_->ValorEm(linha, CampoMarca).toString() == QLatin1String("1");
}

bool TnGrade::Inativa(int linha) const {
    if (!ds_ || CampoAtivo.isEmpty() || !ds_->FindField(CampoAtivo)) return false;
    const QVariant v = ds_->ValorEm(linha, CampoAtivo);
    // True means the row is no longer active. Other types are read as text, where "1" and "S"
    // count after trimming and upper-casing, so " s " matches and a null does not.
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("S");
}

TnEstiloCelulaGrade TnGrade::EstiloLinha(int linha) const {
    TnEstiloCelulaGrade e;
    e.Marcada = Marcada(linha);
    e.Inativa = Inativa(linha);
    return e;
}

TnEstiloCelulaGrade TnGrade::EstiloCelula(int linha, const QString& campo) const {
    // The row state is filled in first, so the handler can read it and has the last word on the
    // style.
    TnEstiloCelulaGrade e = EstiloLinha(linha);
    if (OnDesenharCelula)
        for (const auto& c : colunas_)
            if (c.FieldName.compare(campo, Qt::CaseInsensitive) == 0) OnDesenharCelula(linha, c, e);
    return e;
}

QString TnGrade::TextoCelula(int linha, const QString& campo) const {
    const TnField& f = ds_->FieldByName(campo);
    const QVariant v = ds_->ValorEm(linha, f.Index());
    if (v.isNull()) return {};
    // Captions come before formatting by type. A value with no entry in the list falls through and
    // is shown as an ordinary number, date or text.
    if (!f.Definicao.NomesValores.isEmpty())
        for (const auto& [n, t] : TnField::ListaNomesValores(f.Definicao.NomesValores))
            if (n == v.toString()) return t;
    if (f.Tipo() == TnTipoCampo::Decimal) {
        const kiv::Decimal d = v.value<kiv::Decimal>();
        return kiv::formatarEscaladoBR(d.mantissa(), d.escala(), f.Escala());
    }
    if (f.Tipo() == TnTipoCampo::Data) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}
