#include "tape/format/CabecalhoDoVolume.h"

#include "tape/format/RegistroDeFita.h"

namespace {
constexpr std::string_view kAssinatura = "K.A.P. Backup - BVHeader";
}

void TBVHeader::Load(TBlockReader& blockReader) {
    const WideString mensagem = MensagemDeRegistroDanificado(u"BVHeader");
    CarregaRegistro(mensagem, [&] {
        ExigeAssinatura(blockReader, kAssinatura, mensagem);
        versionNumber = blockReader.ReadWord();
        ExigeVersaoConhecida(versionNumber, kVersaoAtual);
        LeCampos(blockReader);
    });
    pStatus = pTapeNumber > 1 ? _BVParticionado : _BVCompleto;
}

void TBVHeader::LeCampos(TBlockReader& r) {
    pTitle = r.ReadWideString();
    pFilesCount = r.ReadCardinal();
    pFilesSize = r.ReadInt64();
    pDateTime = r.ReadDateTime();
    pTapeNumber = r.ReadWord();
    pFileOffset = r.ReadCardinal();
    pPathCompleto = versionNumber >= 2 && r.ReadBoolean();
    pTemSenha = versionNumber >= 3 && r.ReadBoolean();
    pSenha = pTemSenha ? r.ReadWideString() : WideString();
    pCompressao = _NaoDeterminada;
    if (versionNumber >= 4) {
        const uint8_t compressao = r.ReadByte();
        if (compressao > _NaoDeterminada) {
            throw EBVRegistroInvalido();
        }
        pCompressao = static_cast<TCompressaoFita>(compressao);
    }
    pAlgoritmo = versionNumber >= 6 ? r.ReadByte() : kAlgoritmoImplode;
    pnameMediaPool = versionNumber >= 8 ? r.ReadWideString() : WideString();
    pPeriodoRetencaoMediaPool = versionNumber >= 8 ? r.ReadInteger() : 0;
}

bool TBVHeader::IsEqual(const TBVHeader& o) const {
    return pCompressao == o.pCompressao && pAlgoritmo == o.pAlgoritmo && pDateTime == o.pDateTime &&
           pFileOffset == o.pFileOffset && pFilesCount == o.pFilesCount &&
           pFilesSize == o.pFilesSize && pPathCompleto == o.pPathCompleto && pSenha == o.pSenha &&
           pTemSenha == o.pTemSenha && pTitle == o.pTitle && pnameMediaPool == o.pnameMediaPool;
}

bool TBVHeader::IsAContinuation(const TBVHeader& outro) const {
    return IsEqual(outro) && pTapeNumber > outro.pTapeNumber;
}

bool TBVHeader::MesmoBackup(const TBVHeader& o) const {
    return IsEqual(o) && versionNumber == o.versionNumber &&
           pPeriodoRetencaoMediaPool == o.pPeriodoRetencaoMediaPool;
}
