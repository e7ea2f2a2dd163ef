import { mountPage } from "./entry";
import "./styles.css";

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error('the entry page has no element "root"');
mountPage(rootElement, window.location.search);
