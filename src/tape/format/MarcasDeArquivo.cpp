#include "tape/format/MarcasDeArquivo.h"

#include "tape/format/RegistroDeFita.h"

namespace {

// Assinatura e versão, comuns às duas marcas.
uint16_t LeInicioDaMarca(TBlockReader& r, std::string_view assinatura, const WideString& mensagem,
                         TKAPThread* thread) {
    ExigeAssinatura(r, assinatura, mensagem, thread);
    const uint16_t versao = r.ReadWord(thread);
    ExigeVersaoConhecida(versao, 1);
    return versao;
}

}  // namespace

void TStartFileFlag::Load(TBlockReader& r, TKAPThread* t) {
    const WideString mensagem = MensagemDeRegistroDanificado(u"StartFileBlock");
    CarregaRegistro(mensagem, [&] {
        versionNumber = LeInicioDaMarca(r, "KAPSFF", mensagem, t);
        pFileName = r.ReadWideString(t);
        pFileSize = r.ReadInt64(t);
        pFileNumber = r.ReadCardinal(t);
        pUsarBackupWrite = r.ReadBoolean(t);
        pCopiarACLs = r.ReadBoolean(t);
    });
}

int32_t TStartFileFlag::Size() const {
    return 26 + 2 * static_cast<int32_t>(pFileName.size());
}

void TEndFileFlag::Load(TBlockReader& r, TKAPThread* t) {
    const WideString mensagem = MensagemDeRegistroDanificado(u"EndFileBlock");
    CarregaRegistro(mensagem, [&] {
        versionNumber = LeInicioDaMarca(r, "KAPEFF", mensagem, t);
        pCRC32 = r.ReadInteger(t);
    });
}

void LeMarcaDeInicio(bool comMarcas, TBlockReader& blockReader, int64_t& marcas) {
    if (comMarcas) {
        TStartFileFlag inicio;
        inicio.Load(blockReader);
        marcas += inicio.Size();
    }
}

void LeMarcaDeFim(bool comMarcas, TBlockReader& blockReader, int64_t& marcas) {
    if (comMarcas) {
        marcas += TEndFileFlag::Size();
        TEndFileFlag fim;
        fim.Load(blockReader);
    }
}
