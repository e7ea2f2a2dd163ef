import { useEffect } from "react";

/** Keeps the page's title at `title`. */
export function useDocumentTitle(title: string): void {
  useEffect(() => {
    document.title = title;
  }, [title]);
}
