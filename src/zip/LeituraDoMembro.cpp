#include "zip/LeituraDoMembro.h"

#include "foundation/Erros.h"
#include "zip/RegistrosConstantes.h"
#include "zip/RegistrosRegras.h"

TLocalFileHeader LeCabecalhoLocal(TFonteZip& disco, const TCentralDirectoryEntry& entry,
                                  bool unicode, const WideString& nomeZip) {
    if (disco.Posiciona(entry.pRelativeOffsetOfLocalHeader, plataforma::Origem::Inicio) != 0) {
        throw EFileRead(nomeZip);
    }
    TLocalFileHeader local(false, unicode, entry.pCompressionMethod, _Normal);
    local.Load(disco, nomeZip);
    // Cada campo que o cabeçalho local repete do diretório central: um membro de
    // outro backup com o mesmo nome (um disco ou parte de outro backup) difere na
    // data, na hora, no método ou na cifra.
    if (!zip::MesmoNomeZip(local.pFileName, entry.pFileName) ||
        local.pCompressionMethod != entry.pCompressionMethod ||
        local.pLastModFileTime != entry.pLastModFileTime ||
        local.pLastModFileDate != entry.pLastModFileDate || local.pTemSenha != entry.pTemSenha) {
        throw EDCLExplode(WideString());
    }
    return local;
}

void PreparaDadosDoMembro(TFonteZip& fonte, const TCentralDirectoryEntry& entry,
                          const WideString& senha, const WideString& nomeZip, DCLParamsRec& params,
                          std::optional<TZIPCripto>& cripto) {
    params.inputFileHandle = &fonte;
    params.bytesYetToRead = entry.pCompressedSize;
    // Cada membro diz se é cifrado (num arquivo misto só os cifrados têm cabeçalho).
    if (entry.pTemSenha) {
        params.bytesYetToRead -= 12;
        cripto.emplace(TZIPCripto::DeSenhaLarga(senha));
        params.zipCripto = &*cripto;
        TCriptoHeader cabecalho{};
        LeRegistro(fonte, cabecalho.data(), 12, nomeZip);
        VerificaSenha(*cripto, cabecalho,
                      ByteDeVerificacao(zip::kFlagsComSenha, 0, entry.pLastModFileTime));
    }
    if (params.bytesYetToRead < 0) {
        throw EDCLExplode(WideString());
    }
}

TStatusDecodificacao DescomprimeMembro(const TCentralDirectoryEntry& entry, uint16_t metodoLocal,
                                       TEntradaDoMembro& entrada, TSaidaDecodificador& saida,
                                       const TOpcoesInflate& opcoes) {
    if (entry.pCompressionMode == _NoneCompress) {
        return CopiaSemCompressao(entrada, saida);
    }
    if (metodoLocal == 10) {
        return ExplodeDCL(entrada, saida);
    }
    return InflateDCL(entrada, saida, opcoes);
}
