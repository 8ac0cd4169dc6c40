/*
 * Calls a remote operation by posting a SOAP envelope and returning the text of the single result.
 * Invoke looks up the interface in the registry, builds the request, sends it through FWebNode and
 * hands the body to ReadAnswer. The answer is read in one forward pass, so each helper must leave
 * the XML reader at the end of the element it handled. Failures surface as exceptions:
 * ERemotableException for a fault the server reports, ESOAPHTTPException for an undeclared
 * interface, a bad status or a malformed answer.
 */
#include "platform/vcl/SOAPHTTPClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/vcl/InvokeRegistry.h"
#include "platform/vcl/QtText.h"

namespace {

const QString kEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

std::string Envelope(const String& Namespace, const String& Operation, const std::vector<TSOAPParam>& Params) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.writeStartDocument();
  // Namespaces written before the first start element are declared on that element, here Envelope.
  xml.writeNamespace(kEnvelopeNamespace, QStringLiteral("SOAP-ENV"));
  xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
  xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
  xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Envelope"));
  xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Body"));
  // The wrapper declares the namespace as the default one, which its children share.
  xml.writeStartElement(ToQString(Operation));
  xml.writeDefaultNamespace(ToQString(Namespace));
  for (const TSOAPParam& param : Params) xml.writeTextElement(ToQString(param.Name), ToQString(param.Value));
  // Closes the elements still open: the wrapper, Body and Envelope.
  xml.writeEndDocument();
  return bytes.toStdString();
}

[[noreturn]] void Malformed() { throw ESOAPHTTPException(u"The answer is no SOAP envelope"); }

// The next child element of the current one; false at its end. An answer with a document type
// declaration is refused.
bool NextChild(QXmlStreamReader& Xml) {
  // The caller must consume a child fully before asking for the next, or that child's end tag
  // would be taken for the parent's. Text and comments between elements are passed over.
  while (!Xml.atEnd()) {
    switch (Xml.readNext()) {
      case QXmlStreamReader::StartElement: return true;
      case QXmlStreamReader::EndElement: return false;
      case QXmlStreamReader::DTD: Malformed();
      default: break;
    }
  }
  // Reached when the input ends or breaks off inside an element.
  Malformed();
}

[[noreturn]] void RaiseFault(QXmlStreamReader& Xml) {
  String code, text;
  // The children may come in any order; a missing code or text stays empty.
  while (NextChild(Xml)) {
    if (Xml.name() == u"faultcode") {
      code = FromQString(Xml.readElementText(QXmlStreamReader::IncludeChildElements));
    } else if (Xml.name() == u"faultstring") {
      text = FromQString(Xml.readElementText(QXmlStreamReader::IncludeChildElements));
    } else {
      Xml.skipCurrentElement();
    }
  }
  throw ERemotableException(text, code);
}

// The result's text, or raises the fault the answer carries.
String ReadAnswer(const std::string& Body, const String& Operation) {
  QXmlStreamReader xml(QByteArray::fromStdString(Body));
  if (!NextChild(xml) || xml.name() != u"Envelope" || xml.namespaceUri() != kEnvelopeNamespace) Malformed();
  // Skips whatever precedes Body, such as a Header; an envelope without Body ends in Malformed.
  for (;;) {
    if (!NextChild(xml)) Malformed();
    if (xml.name() == u"Body" && xml.namespaceUri() == kEnvelopeNamespace) break;
    xml.skipCurrentElement();
  }
  if (!NextChild(xml)) Malformed();
  if (xml.name() == u"Fault" && xml.namespaceUri() == kEnvelopeNamespace) RaiseFault(xml);
  // For the operation "Add" the wrapper must be named "AddResponse"; its namespace is not
  // compared.
  if (xml.name() != ToQString(Operation + u"Response")) Malformed();
  if (!NextChild(xml)) return String();
  // Only the first child is read, and it must hold plain text: a nested element sets the reader's
  // error, which the next line turns into an exception.
  const QString result = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
  if (xml.hasError()) Malformed();
  return FromQString(result);
}

}  // namespace

bool THTTPRIO::Supports(const String& Interface) const {
  const auto declared = InvRegistry()->Find(Interface);
  return declared && declared->Options == ioDocument;
}

String THTTPRIO::Invoke(const String& Interface, const String& Operation, const std::vector<TSOAPParam>& Params) {
  const auto declared = InvRegistry()->Find(Interface);
  if (!declared || declared->Options != ioDocument) throw ESOAPHTTPException(u"Interface not declared: " + Interface);
  // Without a declared action the two parts are joined with no separator, so "urn:demo/" and "Add"
  // give "urn:demo/Add".
  FWebNode.SetSoapAction(declared->SOAPAction.empty() ? declared->Namespace + Operation : declared->SOAPAction);
  const THTTPResponse answer = FWebNode.Execute(Envelope(declared->Namespace, Operation, Params));
  const String status = u"HTTP status " + IntToStr(answer.StatusCode);
  // Status 500 passes here because SOAP over HTTP sends faults with it, and the body must be read
  // to raise them.
  if (answer.StatusCode != 200 && answer.StatusCode != 500) throw ESOAPHTTPException(status);
  String result = ReadAnswer(answer.Body, Operation);  // a fault raises here
  // A 500 whose body held an ordinary result is still a failure.
  if (answer.StatusCode != 200) throw ESOAPHTTPException(status);
  return result;
}
